/*
 * Checks the bike's driving arithmetic with plain numbers, with no physics world or vehicle object
 * behind it. The table from BuildGearSpeeds is the input for the shifting and engine pitch cases,
 * so a change to its thresholds moves their expected values too. Shifting and nitro work frame by
 * frame: a call takes the current gear or tank state and returns the next one, and the caller must
 * feed that result into the following call. Many rows sit exactly on a limit or just beside it, so
 * they fix whether the limit itself counts.
 */
#include "vehicle/BikeDriveRules.h"

#include <gtest/gtest.h>

#include "vehicle/SpeedUnit.h"

namespace leanline {
namespace {

TEST(BikeDriveRulesTest, GearTableOfTheDefaultsEndsAboveTopSpeed) {
    // The step is top speed over gear count, 150 / 6 = 25, but the last entry leaves that pattern:
    // both rows expect top speed plus 60, giving 210 and 180. That puts the final threshold above
    // the nitro ceiling of 170, so a limited bike never reaches it.
    EXPECT_EQ(BikeDriveRules::BuildGearSpeeds(150, 6),
              (std::vector<float>{0, 25, 50, 75, 100, 210}));
    EXPECT_EQ(BikeDriveRules::BuildGearSpeeds(120, 4), (std::vector<float>{0, 30, 60, 180}));
}

TEST(BikeDriveRulesTest, AcceleratingClimbsOneToFiveAndNeverShowsSix) {
    const auto table = BikeDriveRules::BuildGearSpeeds(150, 6);
    int gear = 1;
    std::vector<int> shiftSpeeds;
    // One frame per display unit up to the nitro limiter's ceiling of 170.
    for (int speed = 0; speed <= 170; ++speed) {
        // The constant 500 rpm stands for a rear wheel turning forwards, so speed alone decides
        // the shifts here.
        const int next = BikeDriveRules::ShiftGears(gear, static_cast<float>(speed), 500.0f, table);
        if (next != gear) shiftSpeeds.push_back(speed);
        gear = next;
        EXPECT_LE(gear, 5) << "at " << speed;
    }
    // The recorded speeds are the thresholds themselves: reaching 25 is enough to leave first
    // gear, with no need to exceed it.
    EXPECT_EQ(shiftSpeeds, (std::vector<int>{25, 50, 75, 100}));
    EXPECT_EQ(gear, 5);
    // A speed past the last threshold (no limiter) still stays inside the table.
    EXPECT_EQ(BikeDriveRules::ShiftGears(5, 500.0f, 500.0f, table), 5);
}

TEST(BikeDriveRulesTest, ShiftsNeedATurningRearWheelAndComeDownOneAFrame) {
    const auto table = BikeDriveRules::BuildGearSpeeds(150, 6);
    // The up-shift compares speed with table[gear] and the down-shift with table[gear - 1]. In
    // gear 3 the next threshold is 75, so 74 holds and 75 shifts up; in gear 2 the lower one is
    // 25, so 24.9 drops to first.
    struct Case {
        int gear;
        float speed;
        float rpm;
        int expected;
    } cases[] = {
        {1, 30, 0, 1},     // sliding above the threshold, wheel locked: no up-shift
        {1, 30, -40, 1},   // wheel turning backwards
        {1, 30, 0.1f, 2},  // just turning
        {3, 74, 300, 3},   // below the next threshold
        {3, 75, 300, 4},   // at it
        {4, 10, 300, 3},   // braking hard: one gear per frame
        {2, 24.9f, 0, 1},  // down-shifts need no turning wheel
        {1, 0, 0, 1},      // never below 1
    };
    for (const Case& c : cases)
        EXPECT_EQ(BikeDriveRules::ShiftGears(c.gear, c.speed, c.rpm, table), c.expected)
            << "gear " << c.gear << " speed " << c.speed << " rpm " << c.rpm;
}

TEST(BikeDriveRulesTest, EnginePitchRisesThroughEachGear) {
    const auto table = BikeDriveRules::BuildGearSpeeds(150, 6);
    // Pitch is 1 plus speed over the current gear's upper threshold, so 20 in first gives 1 + 20 /
    // 25 = 1.8. The fraction counts from standstill, not from the gear's lower threshold: third
    // gear entered at 50 already starts at about 1.67.
    EXPECT_FLOAT_EQ(BikeDriveRules::EnginePitchTarget(0, 1, table), 1.0f);
    EXPECT_FLOAT_EQ(BikeDriveRules::EnginePitchTarget(20, 1, table), 1.8f);
    EXPECT_FLOAT_EQ(BikeDriveRules::EnginePitchTarget(50, 3, table), 1.0f + 50.0f / 75.0f);
    EXPECT_FLOAT_EQ(BikeDriveRules::EnginePitchTarget(150, 5, table), 1.0f + 150.0f / 210.0f);
}

TEST(BikeDriveRulesTest, ShownSpeedRoundsHalfToEven) {
    // Exact halves go to the even neighbour, so 2.5 shows 2 while 3.5 and 4.5 both show 4. The
    // sign is dropped, which makes reversing read as a positive speed, and the unit factor is
    // applied before rounding.
    struct Case {
        float metresPerSecond;
        float factor;
        float shown;
    } cases[] = {
        {2.5f, 1.0f, 2},
        {3.5f, 1.0f, 4},
        {4.5f, 1.0f, 4},
        {2.49f, 1.0f, 2},
        {2.51f, 1.0f, 3},
        {-3.5f, 1.0f, 4},
        {0, 1.0f, 0},
        {10, SpeedUnitFactor(SpeedUnit::MPH), 22},  // 22.37
        {10, SpeedUnitFactor(SpeedUnit::KPH), 36},
        {1.25f, 2.0f, 2},  // 2.5 after the factor
    };
    for (const Case& c : cases)
        EXPECT_EQ(BikeDriveRules::DisplaySpeed(c.metresPerSecond, c.factor), c.shown)
            << c.metresPerSecond << " x " << c.factor;
    EXPECT_FLOAT_EQ(SpeedUnitFactor(SpeedUnit::MPH), 2.237f);
}

TEST(BikeDriveRulesTest, SteeringLockNarrowsWithSpeed) {
    // The values fit a lock that falls evenly to half at three times top speed. At 150 of 450 a
    // third of the 15 degree loss has happened: 30 - 5 = 25.
    EXPECT_FLOAT_EQ(BikeDriveRules::SteerLock(30, 0, 150), 30.0f);
    EXPECT_FLOAT_EQ(BikeDriveRules::SteerLock(30, 150, 150), 25.0f);  // 5/6 at top speed
    EXPECT_FLOAT_EQ(BikeDriveRules::SteerLock(30, 450, 150), 15.0f);
    EXPECT_FLOAT_EQ(BikeDriveRules::SteerLock(30, 900, 150), 15.0f);  // fraction clamped
}

TEST(BikeDriveRulesTest, BrakeReversesOnlyOnceStoppedAndCoastingHasA1MetrePerSecondFloor) {
    // The second argument is signed forward speed: rolling backwards at -2 still allows reversing,
    // while 0.02 forwards already forbids it. Without brake input a stopped bike stays out of
    // reverse.
    EXPECT_TRUE(BikeDriveRules::ShouldReverse(1.0f, 0.0f));
    EXPECT_TRUE(BikeDriveRules::ShouldReverse(0.3f, 0.01f));
    EXPECT_TRUE(BikeDriveRules::ShouldReverse(1.0f, -2.0f));
    EXPECT_FALSE(BikeDriveRules::ShouldReverse(1.0f, 0.02f));
    EXPECT_FALSE(BikeDriveRules::ShouldReverse(0.0f, 0.0f));

    // The force has a fixed size of 250 and opposes the motion; it does not grow with speed. The
    // floor is exclusive, so 1.01 gets the full force and exactly 1 gets none, and 0.2 on either
    // of the first two inputs switches it off.
    EXPECT_EQ(BikeDriveRules::CoastingForce(0, 0, 1.01f, 1.01f), -250.0f);
    EXPECT_EQ(BikeDriveRules::CoastingForce(0, 0, 1.5f, -1.5f), 250.0f);
    EXPECT_EQ(BikeDriveRules::CoastingForce(0, 0, 1.0f, 1.0f), 0.0f);
    EXPECT_EQ(BikeDriveRules::CoastingForce(0, 0, 0.5f, 0.5f), 0.0f);
    EXPECT_EQ(BikeDriveRules::CoastingForce(0.2f, 0, 20, 20), 0.0f);
    EXPECT_EQ(BikeDriveRules::CoastingForce(0, 0.2f, 20, 20), 0.0f);
    // Sliding sideways with almost no forward motion counts as rolling back.
    EXPECT_EQ(BikeDriveRules::CoastingForce(0, 0, 5.0f, 0.0f), 250.0f);
}

TEST(BikeDriveRulesTest, SlipstreamNeedsARacerAheadAboveForty) {
    EXPECT_TRUE(BikeDriveRules::SlipstreamApplies(true, false, 41, 1));
    // Exactly 40 is still too slow. The rows after this one use 80, so speed cannot be what makes
    // them false.
    EXPECT_FALSE(BikeDriveRules::SlipstreamApplies(true, false, 40, 1));
    EXPECT_FALSE(BikeDriveRules::SlipstreamApplies(true, true, 80, 1));
    EXPECT_FALSE(BikeDriveRules::SlipstreamApplies(false, false, 80, 1));
    EXPECT_FALSE(BikeDriveRules::SlipstreamApplies(true, false, 80, 0));
}

TEST(BikeDriveRulesTest, AWheelSlipsOnceEitherSlipReachesItsLimitEitherWay) {
    struct Case {
        float forward, sideways;
        bool slips;
    };
    // Limits: 0.4 forward, 0.35 sideways.
    const Case cases[] = {{0.0f, 0.0f, false},    {0.39f, 0.34f, false}, {0.4f, 0.0f, true},
                          {-0.4f, 0.0f, true},    {0.0f, 0.35f, true},   {0.0f, -0.5f, true},
                          {-0.39f, -0.34f, false}};
    // Each slip is compared by magnitude with its own limit, and the two do not add up: 0.39 with
    // 0.34 is still grip.
    for (const Case& c : cases)
        EXPECT_EQ(BikeDriveRules::WheelSlips(c.forward, c.sideways, 0.4f, 0.35f), c.slips)
            << c.forward << ", " << c.sideways;
}

TEST(BikeDriveRulesTest, CrashVolumeFollowsShownSpeed) {
    // The points fit a ramp from silence at 5 to full volume at 100, as (52.5 - 5) / 95 = 0.5,
    // held at 1 beyond that.
    EXPECT_FLOAT_EQ(BikeDriveRules::CrashVolume(0), 0.0f);
    EXPECT_FLOAT_EQ(BikeDriveRules::CrashVolume(5), 0.0f);
    EXPECT_FLOAT_EQ(BikeDriveRules::CrashVolume(52.5f), 0.5f);
    EXPECT_FLOAT_EQ(BikeDriveRules::CrashVolume(140), 1.0f);
}

// Steps the tank at 50 Hz and returns the seconds until `done` holds.
template <class Done>
float SecondsUntil(BikeDriveRules::NitroState& s, bool using_, float motor, Done done) {
    // The state is a reference and keeps its final value for the caller. The step cap turns a tank
    // that never gets there into a failed time check instead of an endless loop.
    int steps = 0;
    while (!done(s) && steps < 100000) {
        s = BikeDriveRules::StepNitro(s, using_, motor, 170, 150, 0.25f, 0.1f, 0.02f);
        ++steps;
    }
    return static_cast<float>(steps) * 0.02f;
}

TEST(BikeDriveRulesTest, NitroTankBurnsFourSecondsAndRefillsInTen) {
    BikeDriveRules::NitroState s{1.0f, 150.0f, false};
    s = BikeDriveRules::StepNitro(s, true, 1.0f, 170, 150, 0.25f, 0.1f, 0.02f);
    EXPECT_TRUE(s.burning);
    EXPECT_EQ(s.topSpeed, 170.0f);
    // The 0.02 added in front accounts for the step already taken above. A full tank at 0.25 per
    // second lasts 1 / 0.25 = 4 s, and the tolerance leaves room for one extra step from float
    // rounding.
    const float burn = 0.02f + SecondsUntil(s, true, 1.0f, [](auto& t) { return t.capacity <= 0; });
    EXPECT_NEAR(burn, 4.0f, 0.021f);
    // Held with an empty tank: the normal top speed, and no refill.
    s = BikeDriveRules::StepNitro(s, true, 1.0f, 170, 150, 0.25f, 0.1f, 0.02f);
    EXPECT_FALSE(s.burning);
    EXPECT_EQ(s.topSpeed, 150.0f);
    EXPECT_EQ(s.capacity, 0.0f);
    const float refill = SecondsUntil(s, false, 1.0f, [](auto& t) { return t.capacity >= 1; });
    EXPECT_NEAR(refill, 10.0f, 0.021f);
}

TEST(BikeDriveRulesTest, NitroWithoutThrottleNeitherBurnsNorRefills) {
    // Half full, so that a burn and a refill would both show; a full tank would hide a refill at
    // its upper limit.
    BikeDriveRules::NitroState s{0.5f, 150.0f, false};
    s = BikeDriveRules::StepNitro(s, true, 0.0f, 170, 150, 0.25f, 0.1f, 0.02f);
    EXPECT_FALSE(s.burning);
    EXPECT_EQ(s.capacity, 0.5f);
    // A zero regeneration rate switches the refill off.
    s = BikeDriveRules::StepNitro(s, false, 1.0f, 170, 150, 0.25f, 0.0f, 0.02f);
    EXPECT_EQ(s.capacity, 0.5f);
}

}
}
