#include <gtest/gtest.h>

#include "platform/core/Application.h"
#include "platform/data/SceneManager.h"
#include "race/ProgressTracker.h"
#include "race/RaceTestSupport.h"
#include "support/TempFolder.h"

namespace leanline::test {
namespace {

// A loop with a long straight: on the stretch from z = 100 to z = 200 the curve
// is the straight line itself, so distance along it is the z coordinate.
std::vector<Vector3> LongStraight() {
    return {{0, 0, 0},   {0, 0, 100},   {0, 0, 200}, {0, 0, 300},
            {0, 0, 400}, {100, 0, 400}, {100, 0, 0}};
}

class ProgressTrackerTest : public ::testing::Test {
protected:
    ProgressTrackerTest() {
        circuit_ = BuildCircuit(world_, LongStraight());
        race_ = world_.Create("Race Manager")->AddComponent<RaceManager>();
        racer_ = MakeRacer(world_, "Rider", false, {0, 0, 150});
        tracker_ = racer_->GetComponent<ProgressTracker>();
    }
    RaceStateGuard guard_;
    engine::test::TestWorld world_;
    WaypointCircuit* circuit_;
    RaceManager* race_;
    Statistics* racer_;
    ProgressTracker* tracker_;
};

TEST_F(ProgressTrackerTest, TrackerPointIsMadeOnWakingAndFollowsTheRacerOut) {
    ASSERT_TRUE(tracker_->target);
    EXPECT_EQ(racer_->target.get(), tracker_->target.get());
    EXPECT_EQ(tracker_->circuit.get(), circuit_);
    EXPECT_EQ(tracker_->_statistics.get(), racer_);
    world_.Step();
    EXPECT_EQ(tracker_->target->name, "Rider Progress Tracker");
    engine::Object::Destroy(racer_->gameObject());
    GameObject* point = tracker_->target.get();
    engine::Ref<GameObject> pointRef(point);
    world_.StepFrames(2);
    EXPECT_FALSE(pointRef);
}

TEST_F(ProgressTrackerTest, ProgressClosesHalfTheGapEachFrameForwardsAndBackwards) {
    struct Case {
        const char* name;
        float start;
        std::vector<float> after;
    };
    const Case cases[] = {
        // The progress point 30 units ahead of the racer: it comes back, half the gap a frame,
        // and stops once it is no more than 5 units ahead.
        {"behind its point", 180, {165, 157.5f, 153.75f, 153.75f}},
        // The racer ahead of its point: progress catches up, half the gap a frame.
        {"ahead of its point", 110, {130, 140, 145, 147.5f}},
        {"three units behind", 153, {153, 153, 153}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tracker_->progressDistance = c.start;
        for (float expected : c.after) {
            world_.Step();
            EXPECT_NEAR(tracker_->progressDistance, expected, 1e-3f);
        }
    }
}

TEST_F(ProgressTrackerTest, TheTrackerPointRunsAheadFacingAlongTheTrack) {
    tracker_->progressDistance = 150;
    world_.Step();
    // A standing racer: its speed is nothing, however far it stands from the origin.
    EXPECT_FLOAT_EQ(tracker_->speed, 0.0f);
    Vector3 point = tracker_->target->transform()->position();
    EXPECT_NEAR(point.z, 170.0f, 1e-3f);
    EXPECT_NEAR(tracker_->target->transform()->forward().z, 1.0f, 1e-3f);
}

TEST_F(ProgressTrackerTest, SpeedIsSmoothedTowardsTheDistanceCoveredPerSecond) {
    tracker_->progressDistance = 150;
    world_.Step();
    float z = 150;
    for (int frame = 0; frame < 400; ++frame) {
        z += 0.4f;  // 20 units per second
        racer_->transform()->SetPosition({0, 0, z > 190 ? 190 : z});
        if (z > 190) break;
        world_.Step();
    }
    EXPECT_GT(tracker_->speed, 5.0f);
    EXPECT_LT(tracker_->speed, 20.0f);
}

TEST_F(ProgressTrackerTest, RaceCompletionIsTheShareOfAllLapsInTwoDecimals) {
    struct Case {
        const char* name;
        float progress;
        bool finished;
        bool knockedOut;
        float completion;
    };
    // Loop length 1000, three laps: 3000 units is the whole race.
    const Case cases[] = {
        {"half", 1500, false, false, 50.0f},
        {"a third", 1000, false, false, 33.33f},
        {"knocked out keeps its value", 2900, false, true, 33.33f},
        {"finished", 20, true, false, 100.0f},
    };
    race_->totalLaps = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Put the racer on its progress point so the progress stays where it is.
        racer_->transform()->SetPosition(circuit_->GetRoutePosition(c.progress));
        tracker_->progressDistance = c.progress;
        racer_->finishedRace = c.finished;
        racer_->knockedOut = c.knockedOut;
        world_.Step();
        EXPECT_NEAR(tracker_->raceCompletion, c.completion, 1e-4f);
    }
}

TEST_F(ProgressTrackerTest, ARacerRidingBackwardsLosesCompletion) {
    race_->totalLaps = 1;
    tracker_->progressDistance = 150;
    world_.Step();
    float before = tracker_->raceCompletion;
    for (int frame = 0; frame < 50; ++frame) {
        racer_->transform()->SetPosition({0, 0, 150.0f - frame * 0.8f});
        world_.Step();
    }
    EXPECT_LT(tracker_->progressDistance, 120.0f);
    EXPECT_LT(tracker_->raceCompletion, before - 2.5f);
}

TEST_F(ProgressTrackerTest, UnloadingTheSceneTakesTheTrackerPointAlongAndNothingElse) {
    engine::test::TempFolder assets;
    assets.Write("scenes/First.json", "{\"objects\": []}");
    assets.Write("scenes/Next.json", "{\"objects\": []}");
    engine::Application::SetAssetsPath(assets.path());
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("First"));
    std::vector<engine::Ref<GameObject>> points;
    for (int i = 0; i < 8; ++i)
        points.emplace_back(MakeRacer(world_, "Rider " + std::to_string(i), false)
                                ->GetComponent<ProgressTracker>()
                                ->target.get());
    world_.Step();
    // The racers and their points go with their scene; the objects the next
    // scene makes at once must not be taken for them at the end of the frame.
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Next"));
    std::vector<engine::Ref<GameObject>> made;
    for (int i = 0; i < 8; ++i)
        made.emplace_back(world_.Create("New " + std::to_string(i)));
    world_.StepFrames(2);
    for (const auto& point : points)
        EXPECT_FALSE(point);
    for (const auto& go : made)
        EXPECT_TRUE(go);
}

TEST_F(ProgressTrackerTest, NothingMovesWithoutARaceManager) {
    engine::Object::DestroyImmediate(race_->gameObject());
    tracker_->progressDistance = 180;
    world_.StepFrames(3);
    EXPECT_FLOAT_EQ(tracker_->progressDistance, 180.0f);
}

}
}
