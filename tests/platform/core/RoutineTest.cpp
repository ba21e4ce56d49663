/*
 * Checks when coroutines started on a component run, wait, resume and end. Each routine writes
 * events tagged with the frame number into a shared Trace, and the tests compare that list with
 * the expected order. The fixture steps the world once before each test, so routines start in
 * frame 1, and each further step adds 0.02 s.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

class Host : public Behaviour {};

// Event log whose entries carry the frame they happened in, such as "end@6". Routines hold it by
// reference, so it has to outlive every resume.
struct Trace {
    std::vector<std::string> events;
    void Add(std::string e) {
        events.push_back(std::move(e) + "@" + std::to_string(Time::frameCount()));
    }
};

Routine WaitGame(Trace& t, float seconds) {
    t.Add("begin");
    co_await WaitForSeconds(seconds);
    t.Add("end");
}

Routine WaitReal(Trace& t, float seconds) {
    co_await WaitForSecondsRealtime(seconds);
    t.Add("real");
}

Routine Frames(Trace& t, int n) {
    for (int i = 0; i < n; ++i) {
        co_await NextFrame();
        t.Add("frame");
    }
}

Routine Child(Trace& t) {
    t.Add("child-begin");
    co_await NextFrame();
    t.Add("child-end");
}

Routine Parent(Trace& t) {
    // Awaiting a routine runs the child to its end before the parent goes on.
    co_await Child(t);
    t.Add("parent-after-child");
}

Routine Fixed(Trace& t) {
    co_await WaitForFixedUpdate();
    t.Add("fixed");
}

Routine Until(Trace& t, bool& flag) {
    // The condition reads the caller's flag by reference, so the test can change it between
    // frames, and the flag must live as long as the wait.
    co_await WaitUntil([&] { return flag; });
    t.Add("until");
}

class RoutineTest : public ::testing::Test {
protected:
    test::TestWorld world;
    Host* host = nullptr;
    Trace trace;
    void SetUp() override {
        host = world.Create("Host")->AddComponent<Host>();
        world.Step();  // frame 1
    }
};

TEST_F(RoutineTest, GameTimeWaitRunsAtOnceThenResumesWhenDue) {
    host->StartCoroutine(WaitGame(trace, 0.1f));
    // The body runs inside StartCoroutine up to its first wait, so the first event bears the
    // current frame.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"begin@1"}));
    world.StepFrames(4);  // 0.08 s
    EXPECT_EQ(trace.events.size(), 1u);
    world.StepFrames(1);  // 0.10 s
    EXPECT_EQ(trace.events.back(), "end@6");
}

TEST_F(RoutineTest, TimeScaleZeroHaltsGameTimeWaitsButNotRealTimeWaits) {
    host->StartCoroutine(WaitGame(trace, 0.05f));
    host->StartCoroutine(WaitReal(trace, 0.05f));
    Time::SetTimeScale(0.0f);
    world.StepFrames(10);
    // The real-time wait has 0.02, 0.04, then 0.06 s behind it, so it passes 0.05 s in the third
    // frame after frame 1. The game-time wait has gained nothing by frame 11.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"begin@1", "real@4"}));
    Time::SetTimeScale(1.0f);
    world.StepFrames(3);
    // Frames 12 to 14 bring 0.06 s of game time, the first total to reach 0.05 s.
    EXPECT_EQ(trace.events.back(), "end@14");
}

TEST_F(RoutineTest, NextFrameWaitsAtLeastOneFrameAndNestedRoutinesRunInPlace) {
    host->StartCoroutine(Frames(trace, 2));
    host->StartCoroutine(Parent(trace));
    world.StepFrames(2);
    // Routines resume in the order they were started, and the parent goes on in the same frame in
    // which its child ends.
    EXPECT_EQ(trace.events, (std::vector<std::string>{"child-begin@1", "frame@2", "child-end@2",
                                                      "parent-after-child@2", "frame@3"}));
}

TEST_F(RoutineTest, FixedStepAndConditionWaits) {
    bool flag = false;
    host->StartCoroutine(Fixed(trace));
    host->StartCoroutine(Until(trace, flag));
    world.Step();
    EXPECT_EQ(trace.events, (std::vector<std::string>{"fixed@2"}));
    flag = true;
    world.Step();
    EXPECT_EQ(trace.events.back(), "until@3");
}

TEST_F(RoutineTest, StoppedOnDeactivationAndDestructionAndByHandle) {
    Coroutine c = host->StartCoroutine(Frames(trace, 100));
    EXPECT_TRUE(host->IsRunning(c));
    host->StopCoroutine(c);
    EXPECT_FALSE(host->IsRunning(c));
    world.Step();
    EXPECT_TRUE(trace.events.empty());

    host->StartCoroutine(Frames(trace, 100));
    host->gameObject()->SetActive(false);
    world.StepFrames(2);
    host->gameObject()->SetActive(true);
    world.StepFrames(2);
    EXPECT_TRUE(trace.events.empty()) << "deactivation ends routines for good";

    host->StartCoroutine(Frames(trace, 100));
    // Destruction is deferred to the end of the frame, so the routine still gets one resume.
    Object::Destroy(host->gameObject());
    world.StepFrames(3);
    EXPECT_EQ(trace.events.size(), 1u) << "one frame ran before the end-of-frame destruction";
}

TEST_F(RoutineTest, RefusedOnInactiveObject) {
    host->gameObject()->SetActive(false);
    Coroutine c = host->StartCoroutine(Frames(trace, 1));
    EXPECT_FALSE(c);
    EXPECT_TRUE(world.log().ContainsSubstring("is inactive"));
}

}
}
