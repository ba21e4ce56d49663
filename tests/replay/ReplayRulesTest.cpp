#include "replay/ReplayRules.h"

#include <gtest/gtest.h>

#include <climits>

namespace leanline {
namespace {

TEST(ReplayRulesTest, TheFrameIndexStaysInTheRecordingThenRewindsStopAtFrameTwo) {
    struct Case {
        int frame, speed, frames;
        int wantFrame;
        bool wantNormal, wantLoop;
    };
    const Case cases[] = {
        {10, 1, 100, 11, false, false},     // plain forward play
        {10, 4, 100, 14, false, false},     // fast
        {10, 0, 100, 10, false, false},     // paused: no movement
        {10, -3, 100, 7, false, false},     // rewinding
        {5, -3, 100, 2, true, false},       // a rewind reaching frame 2 plays on forwards
        {5, -10, 100, 0, true, false},      // below -3: clamped at 0, never negative
        {3, INT_MIN, 100, 0, true, false},  // no overflow at the extreme
        {97, 4, 100, 99, false, true},      // past the end: held at the last frame, loops
        {98, 1, 100, 99, false, true},      // reaching the last frame loops
        {0, 2, 100, 2, false, false},       // fast-forward from the start keeps its speed
        {0, 1, 0, 0, false, false},         // nothing recorded: frame 0, no loop
        {1, -1, 0, 0, true, false},        {50, INT_MAX, 100, 99, false, true},
    };
    for (const Case& c : cases) {
        const ReplayRules::Step s = ReplayRules::Advance(c.frame, c.speed, c.frames);
        EXPECT_EQ(s.frame, c.wantFrame) << c.frame << " " << c.speed;
        EXPECT_EQ(s.backToNormal, c.wantNormal) << c.frame << " " << c.speed;
        EXPECT_EQ(s.loop, c.wantLoop) << c.frame << " " << c.speed;
        EXPECT_GE(s.frame, 0);
    }
}

TEST(ReplayRulesTest, TheSameSpeedTwiceReturnsToNormalAndPauseToggles) {
    EXPECT_EQ(ReplayRules::AdjustedSpeed(1, 2), 2);
    EXPECT_EQ(ReplayRules::AdjustedSpeed(2, 2), 1);
    EXPECT_EQ(ReplayRules::AdjustedSpeed(2, 4), 4);
    EXPECT_EQ(ReplayRules::AdjustedSpeed(4, -2), -2);
    EXPECT_EQ(ReplayRules::AdjustedSpeed(1, 1), 1);
    EXPECT_EQ(ReplayRules::PausedSpeed(1), 0);
    EXPECT_EQ(ReplayRules::PausedSpeed(-2), 0);
    EXPECT_EQ(ReplayRules::PausedSpeed(0), 1);
    EXPECT_FALSE(ReplayRules::Kinematic(1));
    EXPECT_TRUE(ReplayRules::Kinematic(2));
    EXPECT_TRUE(ReplayRules::Kinematic(-1));
}

TEST(ReplayRulesTest, AShorterRecordingHoldsItsLastFrame) {
    EXPECT_EQ(ReplayRules::HeldFrame(5, 10), 5);
    EXPECT_EQ(ReplayRules::HeldFrame(50, 10), 9);
    EXPECT_EQ(ReplayRules::HeldFrame(-1, 10), 0);
    EXPECT_EQ(ReplayRules::HeldFrame(3, 0), -1);
    EXPECT_FLOAT_EQ(ReplayRules::Percent(25, 100), 0.25f);
    EXPECT_FLOAT_EQ(ReplayRules::Percent(25, 0), 0.0f);
}

TEST(ReplayRulesTest, TheGhostRidesTheBestLapAndEndsBeforeItsLastFrame) {
    using G = ReplayRules::GhostLap;
    EXPECT_EQ(ReplayRules::ChooseGhostLap(true, false), G::LapJustRidden);
    EXPECT_EQ(ReplayRules::ChooseGhostLap(false, true), G::LapJustRidden);
    EXPECT_EQ(ReplayRules::ChooseGhostLap(false, false), G::BestSoFar);
    // n = 5 frames: frames 1 .. 3 play, frame 4 ends it.
    EXPECT_FALSE(ReplayRules::GhostLapOver(3, 5));
    EXPECT_TRUE(ReplayRules::GhostLapOver(4, 5));
    EXPECT_TRUE(ReplayRules::GhostLapOver(1, 0));
}

}
}
