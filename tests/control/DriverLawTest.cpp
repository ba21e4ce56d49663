#include "control/DriverLaw.h"

#include <gtest/gtest.h>

namespace leanline {
namespace {

TEST(DriverLaw, CautionTakesTheLargerOfHeadingErrorAndSpin) {
    struct Case {
        float approach, spin, expected;
    } cases[] = {
        {0, 0, 0},             // straight: no caution
        {22.5f, 0, 0.5f},      // half way into a bend
        {45, 0, 1},            // full caution at the caution angle
        {90, 0, 1},            // clamped
        {10, 30, 30 / 45.0f},  // spinning dominates
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DriverLaw::CautionRequired(c.approach, c.spin, 45), c.expected)
            << c.approach << " " << c.spin;
}

TEST(DriverLaw, BendSlowsTheRequiredSpeedTowardsTheCautionShare) {
    // A bend that turns the track 30 degrees away from the racer's heading, with
    // the bike spinning at 0.5 rad/s: 0.5 * 30 = 15 degrees of spin caution.
    float caution = DriverLaw::CautionRequired(30.0f, 0.5f * 30.0f, 45.0f);
    EXPECT_FLOAT_EQ(caution, 30.0f / 45.0f);
    float required = DriverLaw::RequiredSpeed(150.0f, 0.3f, caution);
    EXPECT_NEAR(required, 150.0f - (150.0f - 45.0f) * (2.0f / 3.0f), 1e-3f);
    // Riding 120 into it: too fast, so the brake gain applies and the command brakes.
    float gain = DriverLaw::Sensitivity(required, 120.0f, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(gain, 0.5f);
    EXPECT_FLOAT_EQ(DriverLaw::Throttle(required, 120.0f, gain, 0.0f, 0.3f), -1.0f);
    // Slower than required: the acceleration gain.
    EXPECT_FLOAT_EQ(DriverLaw::Sensitivity(required, 60.0f, 1.0f, 0.5f), 1.0f);
}

TEST(DriverLaw, BrakeZoneCapsTheRequiredSpeed) {
    // However fast the bike can go (nitro included), inside a brake zone or
    // once knocked out the speed law aims at the brake speed or below.
    for (float bikeTop : {150.0f, 170.0f, 400.0f})
        for (float caution : {0.0f, 0.4f, 1.0f}) {
            float top = DriverLaw::TopSpeed(true, false, 50.0f, bikeTop);
            EXPECT_LE(DriverLaw::RequiredSpeed(top, 0.3f, caution), 50.0f);
            EXPECT_LE(DriverLaw::RequiredSpeed(DriverLaw::TopSpeed(false, true, 50.0f, bikeTop),
                                               0.3f, caution),
                      50.0f);
        }
    EXPECT_FLOAT_EQ(DriverLaw::TopSpeed(false, false, 50.0f, 170.0f), 170.0f);
}

TEST(DriverLaw, ThrottleFluctuatesWithinTheWanderDepth) {
    struct Case {
        float required, current, wander, noise, expected;
    } cases[] = {
        {100, 50, 0.0f, 0.7f, 1.0f},     // no wander: full throttle
        {100, 50, 0.5f, 0.0f, 0.5f},     // deepest dip
        {100, 50, 0.5f, 1.0f, 1.0f},     // top of the fluctuation
        {100, 99.5f, 0.0f, 0.0f, 0.5f},  // a small shortfall opens the throttle part way
        {40, 50, 0.2f, 0.5f, -0.9f},     // braking fluctuates too
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(DriverLaw::Throttle(c.required, c.current, 1.0f, c.wander, c.noise),
                        c.expected);
}

TEST(DriverLaw, SteeringFollowsTheBearingAndSaturates) {
    EXPECT_FLOAT_EQ(DriverLaw::Steer(20.0f, 0.01f, 80.0f), 0.2f);
    EXPECT_FLOAT_EQ(DriverLaw::Steer(-20.0f, 0.01f, 80.0f), -0.2f);
    EXPECT_FLOAT_EQ(DriverLaw::Steer(170.0f, 0.01f, 80.0f), 1.0f);
    // Standing still steers as rolling forwards (the sign of 0 is +1).
    EXPECT_FLOAT_EQ(DriverLaw::Steer(20.0f, 0.01f, 0.0f), 0.2f);
}

TEST(DriverLaw, FeedInputSplitsTheCommandAndAddsAvoidanceTwice) {
    struct Case {
        float command, steer;
        bool reverse;
        float avoidance;
        float motor, brake, steerOut;
    } cases[] = {
        {0.6f, 0.2f, false, 0.0f, 0.6f, 0.0f, 0.2f},
        {-0.4f, 0.2f, false, 0.0f, 0.0f, 0.4f, 0.2f},         // negative command brakes
        {0.6f, 0.2f, true, 0.0f, 0.0f, 1.0f, -0.2f},          // backing up: full brake, mirrored
        {0.6f, 0.0f, false, -0.05f, 0.6f, 0.0f, -0.1f},       // avoidance enters twice
        {0.6f, 0.3f, true, 0.05f, 0.0f, 1.0f, -0.3f + 0.1f},  // not mirrored itself
        {2.0f, 0.0f, false, 0.0f, 1.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        BikeCommand out =
            DriverLaw::FeedInput(c.command, c.command, c.steer, c.reverse, c.avoidance);
        EXPECT_FLOAT_EQ(out.motor, c.motor);
        EXPECT_FLOAT_EQ(out.brake, c.brake);
        EXPECT_FLOAT_EQ(out.steer, c.steerOut);
    }
}

}
}
