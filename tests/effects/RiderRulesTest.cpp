/*
 * Checks the rider's arithmetic on plain numbers, without a world or a bike. StepLean and
 * StepMoveAlong change the value passed in and return false when there is no input to follow;
 * StandingWeight and FadeSpeedLines return their result. Frame counts here stand for rates, as
 * each step is mostly kFrame long.
 */
#include "effects/RiderRules.h"

#include <gtest/gtest.h>

namespace leanline {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

TEST(RiderRulesTest, FullRightSteeringForAThirdOfASecondLeansAllTheWayAndReleaseHoldsIt) {
    float lean = 0;
    // Full steering moves the lean by 3 a second: 20 * 3 / 60 = 1. One such step, 0.05, bounds the
    // overshoot allowed below.
    for (int frame = 0; frame < 20; ++frame)
        RiderRules::StepLean(lean, 1.0f, kFrame);
    EXPECT_NEAR(lean, 1.0f, 1e-4f);
    for (int frame = 0; frame < 30; ++frame)
        EXPECT_FALSE(RiderRules::StepLean(lean, 0.0f, kFrame));
    EXPECT_NEAR(lean, 1.0f, 1e-4f);
    // Past the end it stops (the last step may overshoot a little).
    for (int frame = 0; frame < 30; ++frame)
        RiderRules::StepLean(lean, 1.0f, kFrame);
    EXPECT_LT(lean, 1.0f + 3.0f * kFrame);
    EXPECT_GE(lean, 1.0f);
}

TEST(RiderRulesTest, BrakingAfterFullThrottleTakesMoveAlongFromOneToMinusOneInTwoThirdsOfASecond) {
    float move = 0;
    for (int frame = 0; frame < 60 && move < 1.0f; ++frame)
        RiderRules::StepMoveAlong(move, 1.0f, 0.0f, kFrame);
    move = 1.0f;
    int frames = 0;
    // The margin absorbs rounding: forty float steps of 0.05 may end just above -1 and would
    // otherwise cost a 41st frame.
    while (move > -1.0f + 1e-4f && frames < 100) {
        RiderRules::StepMoveAlong(move, 0.0f, 1.0f, kFrame);
        ++frames;
    }
    EXPECT_EQ(frames, 40);  // 2/3 s at 60 frames a second
    EXPECT_NEAR(move, -1.0f, 1e-4f);
    // Throttle wins over the brake; neither holds.
    EXPECT_TRUE(RiderRules::StepMoveAlong(move, 1.0f, 1.0f, kFrame));
    EXPECT_GT(move, -1.0f);
    const float held = move;
    EXPECT_FALSE(RiderRules::StepMoveAlong(move, 0.0f, 0.0f, kFrame));
    EXPECT_EQ(move, held);
}

TEST(RiderRulesTest, TheStandingLayerFadesOutByFifteenKilometresAnHour) {
    struct Case {
        float kmh;
        float weight;
    };
    // The weight is 1 - kmh / 15 and is not clamped, so 30 km/h gives -1.
    for (const Case& c : {Case{0, 1}, Case{7.5f, 0.5f}, Case{15, 0}, Case{30, -1}, Case{3, 0.8f}}) {
        EXPECT_NEAR(RiderRules::StandingWeight(c.kmh / 3.6f), c.weight, 1e-5f) << c.kmh;
    }
    // Tenths of km/h, halves to even: 0.25 km/h counts as 0.2.
    EXPECT_NEAR(RiderRules::StandingWeight(0.25f / 3.6f), (15.0f - 0.2f) / 15.0f, 1e-4f);
    // Angles wrap at 360, so 350 is 10 degrees to the other side; the limit itself still counts as
    // upright.
    EXPECT_TRUE(RiderRules::UprightEnoughToStand(10));
    EXPECT_TRUE(RiderRules::UprightEnoughToStand(350));
    EXPECT_FALSE(RiderRules::UprightEnoughToStand(11));
    EXPECT_FALSE(RiderRules::UprightEnoughToStand(349));
}

TEST(RiderRulesTest, SpeedLinesCloseAThirtiethOfTheGapEachFrameAtSixtyFramesASecond) {
    float alpha = 0;
    for (int frame = 0; frame < 60; ++frame)
        alpha = RiderRules::FadeSpeedLines(alpha, true, kFrame);
    EXPECT_NEAR(alpha, 1.0f - std::pow(29.0f / 30.0f, 60.0f), 1e-4f);
    EXPECT_NEAR(alpha, 0.87f, 0.005f);
    // The share closed is 2 * dt: 1/30 for one frame, the whole gap for half a second.
    alpha = RiderRules::FadeSpeedLines(alpha, false, 0.5f);
    EXPECT_NEAR(alpha, 0.0f, 1e-6f);
}

}
}
