/*
 * Exercises the overtaking logic on its own, without a world, bikes or physics. Begin puts the
 * borrowed driver state into Overtaking, and Step is then called once per frame with the time
 * step, the time limit, the sideways offset and what is seen of the racer being passed. Step
 * returns false on the frame that ends the manoeuvre, and has reset the state by then.
 */
#include "control/OvertakeManeuver.h"

#include <gtest/gtest.h>

namespace leanline {
namespace {

struct Driver {
    AiState aiState = AiState::FollowingPath;
    bool overtakeNow = false;
    float overtakeCounter = 0, avoidOffset = 0;
    // The State refers to these fields instead of copying them, which is why Begin and Step can be
    // given a temporary and the tests still see the changes here.
    OvertakeManeuver::State state() { return {aiState, overtakeNow, overtakeCounter, avoidOffset}; }
};

OvertakeSight Ahead(float bearing, float distance) {
    return {true, bearing, false, distance};
}

TEST(OvertakeManeuver, AimsAwayFromTheRacerPassed) {
    struct Case {
        float bearing, offset;
    } cases[] = {{10, -1.5f}, {-10, 1.5f}, {0, -1.5f}};
    // A positive bearing means the racer is to the right, so the offset goes left. Dead ahead, at
    // 0, counts as right and also gives -1.5.
    for (const Case& c : cases) {
        Driver d;
        OvertakeManeuver::Begin(d.state());
        EXPECT_EQ(d.aiState, AiState::Overtaking);
        EXPECT_TRUE(OvertakeManeuver::Step(d.state(), 0.02f, 5, 1.5f, Ahead(c.bearing, 8)));
        EXPECT_FLOAT_EQ(d.avoidOffset, c.offset);
    }
}

TEST(OvertakeManeuver, EndingConditions) {
    struct Case {
        const char* what;
        OvertakeSight sight;
        bool continues;
    } cases[] = {
        {"ahead and near", {true, 5, false, 12}, true},
        {"beyond 20 m ends on the first step", {true, 5, false, 20.5f}, false},
        {"exactly 20 m goes on", {true, 5, false, 20.0f}, true},
        {"behind within 5 m goes on", {true, 150, true, 4.5f}, true},
        {"behind beyond 5 m", {true, 150, true, 5.5f}, false},
        {"gone", {false, 0, false, 0}, false},
    };
    for (const Case& c : cases) {
        Driver d;
        OvertakeManeuver::Begin(d.state());
        EXPECT_EQ(OvertakeManeuver::Step(d.state(), 0.02f, 5, 1.5f, c.sight), c.continues)
            << c.what;
        if (!c.continues) {
            EXPECT_EQ(d.aiState, AiState::FollowingPath) << c.what;
            EXPECT_FALSE(d.overtakeNow) << c.what;
            EXPECT_FLOAT_EQ(d.overtakeCounter, 0.0f) << c.what;
        }
    }
}

TEST(OvertakeManeuver, TimesOutAfterMaxOvertakeTime) {
    Driver d;
    OvertakeManeuver::Begin(d.state());
    int frames = 0;
    while (OvertakeManeuver::Step(d.state(), 0.02f, 5, 1.5f, Ahead(3, 6)))
        ++frames;
    // The step that returns false is not counted by the loop, hence the + 1: about 250 steps of
    // 0.02 s make 5 s, give or take a step of rounding.
    EXPECT_NEAR((frames + 1) * 0.02, 5.0, 0.03);
    EXPECT_EQ(d.aiState, AiState::FollowingPath);
    // A finished overtake does nothing more.
    EXPECT_FALSE(OvertakeManeuver::Step(d.state(), 0.02f, 5, 1.5f, Ahead(3, 6)));
}

}
}
