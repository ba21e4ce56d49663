/*
 * Checks the car's driving arithmetic on plain numbers, without a physics world. Each function
 * gets its whole input as arguments, so the tests share no state and can run in any order. Besides
 * the normal range, the rows cover inputs beyond it, such as a gear past the last or a throttle
 * above 1, which are expected to be clamped.
 */
#include "vehicle/CarDriveRules.h"

#include <gtest/gtest.h>

namespace leanline {
namespace {

TEST(CarDriveRulesTest, GearboxTakesTorqueFromFirstDownToSixtyPercentInTop) {
    // Torque falls evenly by 40 percent from first to top: third of six gives 1 - 0.4 * 2 / 5 =
    // 0.84. Gear 0 counts as first, gear 11 as sixth, and throttle is held to 0..1.
    struct Case {
        float throttle;
        int gear;
        float expected;  // N m of 1000 at full throttle in first
    } cases[] = {{1, 1, 1000}, {1, 6, 600}, {1, 11, 600}, {0.5f, 1, 500},
                 {1, 0, 1000}, {-1, 1, 0},  {2, 1, 1000}, {1, 3, 840}};
    for (const Case& c : cases)
        EXPECT_NEAR(CarDriveRules::WheelTorque(1000, c.throttle, c.gear, 6), c.expected, 0.01f)
            << "throttle " << c.throttle << " gear " << c.gear;
    // A two-speed box: first and top.
    EXPECT_NEAR(CarDriveRules::WheelTorque(1000, 1, 2, 2), 600, 0.01f);
}

TEST(CarDriveRulesTest, SteeringLockNarrowsToTheHighSpeedLockAndStaysThere) {
    EXPECT_FLOAT_EQ(CarDriveRules::SteerLock(34, 9, 0, 60), 34);
    // Halfway to the high-speed limit the lock is halfway between the two: 34 - 25 * 30 / 60 =
    // 21.5. In the last row a limit of 0 yields the full lock instead of a division by zero.
    EXPECT_FLOAT_EQ(CarDriveRules::SteerLock(34, 9, 30, 60), 21.5f);
    EXPECT_FLOAT_EQ(CarDriveRules::SteerLock(34, 9, 60, 60), 9);
    EXPECT_FLOAT_EQ(CarDriveRules::SteerLock(34, 9, 90, 60), 9);
    EXPECT_FLOAT_EQ(CarDriveRules::SteerLock(34, 9, -30, 60), 21.5f);  // reversing
    EXPECT_FLOAT_EQ(CarDriveRules::SteerLock(34, 9, 30, 0), 34);
}

TEST(CarDriveRulesTest, DragGrowsWithTheSquareOfSpeed) {
    EXPECT_FLOAT_EQ(CarDriveRules::DragForce(0), 0);
    // The expected values follow 0.42 times speed squared: 0.42 * 100 = 42.
    EXPECT_NEAR(CarDriveRules::DragForce(10), 42, 1e-3f);
    EXPECT_NEAR(CarDriveRules::DragForce(60), 1512, 1e-2f);
}

TEST(CarDriveRulesTest, HandbrakeTakesRearGripInProportion) {
    EXPECT_FLOAT_EQ(CarDriveRules::RearGrip(0, 0.45f), 1);
    EXPECT_FLOAT_EQ(CarDriveRules::RearGrip(1, 0.45f), 0.45f);
    // Half a pull takes half of the 0.55 that a full one removes: 1 - 0.275 = 0.725.
    EXPECT_FLOAT_EQ(CarDriveRules::RearGrip(0.5f, 0.45f), 0.725f);
    EXPECT_FLOAT_EQ(CarDriveRules::RearGrip(3, 0.45f), 0.45f);
    EXPECT_FLOAT_EQ(CarDriveRules::RearGrip(-1, 0.45f), 1);
}

TEST(CarDriveRulesTest, AntiRollPushesTheCompressedSideUp) {
    EXPECT_FLOAT_EQ(CarDriveRules::AntiRollForce(0.15f, 0.05f, 9000), 900);
    EXPECT_FLOAT_EQ(CarDriveRules::AntiRollForce(0.05f, 0.15f, 9000), -900);
    EXPECT_FLOAT_EQ(CarDriveRules::AntiRollForce(0.1f, 0.1f, 9000), 0);
}

TEST(CarDriveRulesTest, DriftNeedsARearSlideAtSpeed) {
    // One rear wheel is enough, in either direction, and both limits are inclusive: slip of 0.2
    // and speed of 4.
    struct Case {
        float left, right, speed;
        bool drifting;
    } cases[] = {{0.2f, 0, 10, true},       {0, -0.25f, 10, true}, {0.19f, 0.19f, 10, false},
                 {0.5f, 0.5f, 3.9f, false}, {0.5f, 0.5f, 4, true}, {0, 0, 40, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CarDriveRules::IsDrifting(c.left, c.right, c.speed), c.drifting)
            << c.left << " " << c.right << " at " << c.speed;
}

}
}
