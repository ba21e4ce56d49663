/*
 * Checks the scalar helpers: rounding, clamping, interpolation, angle arithmetic, smoothing, noise
 * and powers of two. Most tests run a table of inputs with expected results, and the rows are
 * picked around wraps, ties and limits. Smoothing and noise have no such table; they are checked
 * by properties that must hold at every step or sample. Exact comparison is used where a result
 * must be exact, and a tolerance where rounding can creep in.
 */
#include "platform/math/Mathf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <type_traits>
#include <utility>

namespace engine {
namespace {

TEST(MathfTest, RoundHalfToEven) {
    // Ties go to the even neighbour: 2.5 gives 2 but 3.5 gives 4. 1e7 + 1 is below 2^24, so a
    // float holds it exactly and it must come back unchanged.
    const std::pair<float, float> cases[] = {
        {2.5f, 2},  {3.5f, 4}, {-2.5f, -2}, {-3.5f, -4}, {0.5f, 0}, {1.5f, 2},
        {-0.5f, 0}, {2.4f, 2}, {2.6f, 3},   {-2.6f, -3}, {7.0f, 7}, {1e7f + 1, 1e7f + 1}};
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(Mathf::Round(in), out) << in;
        EXPECT_EQ(Mathf::RoundToInt(in), static_cast<int>(out)) << in;
    }
    // Out-of-range and NaN inputs saturate instead of being undefined.
    EXPECT_EQ(Mathf::RoundToInt(3e9f), INT_MAX);
    EXPECT_EQ(Mathf::FloorToInt(-3e9f), INT_MIN);
    // NaN has no nearest integer and maps to INT_MIN, even when rounding up.
    EXPECT_EQ(Mathf::CeilToInt(NAN), INT_MIN);
    EXPECT_EQ(Mathf::FloorToInt(-0.5f), -1);
    EXPECT_EQ(Mathf::CeilToInt(-0.5f), 0);
}

TEST(MathfTest, SignClampAndLerp) {
    // Zero counts as positive, so Sign gives 1 here and not 0.
    EXPECT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_EQ(Mathf::Sign(-0.1f), -1.0f);
    EXPECT_EQ(Mathf::Clamp(5, 0, 3), 3);
    EXPECT_EQ(Mathf::Clamp(-1.0f, 0.0f, 3.0f), 0.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, 1.5f), 10.0f);
    EXPECT_EQ(Mathf::Lerp(0, 10, -1.0f), 0.0f);
    EXPECT_EQ(Mathf::LerpUnclamped(0, 10, 1.5f), 15.0f);
    EXPECT_EQ(Mathf::Min({3.0f, -1.0f, 2.0f}), -1.0f);
    // Mixed float and int arguments pick the float overload.
    static_assert(std::is_same_v<decltype(Mathf::Clamp(0.5f, 0, 1)), float>);
    // Picking the int overload here would cut 2.5 down to 2.
    static_assert(std::is_same_v<decltype(Mathf::Max(2.5f, 0)), float>);
    static_assert(std::is_same_v<decltype(Mathf::Min(2, 3)), int>);
    EXPECT_EQ(Mathf::Clamp(1.5f, 0, 1), 1.0f);
    // The literal is a double, so this also needs a double and an int to resolve without
    // ambiguity.
    EXPECT_EQ(Mathf::Max(-2.5, 0), 0.0f);
    EXPECT_EQ(Mathf::Min(0.25f, 1), 0.25f);
    EXPECT_EQ(Mathf::Max({3, 7, 2}), 7);
    // 1 + 1e-7f rounds to the very next float after 1.
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.001f));
}

TEST(MathfTest, AnglesGoTheShortWayRound) {
    const struct {
        // The result starts at a and moves by the short difference, without being wrapped: 350 to
        // 10 is +20, so halfway is 360, not 0. In the last row 720 to 90 is +90 after removing
        // full turns, giving 810. t is clamped, so 2 acts as 1.
        float a, b, t, expected;
    } lerps[] = {{350, 10, 0.5f, 360},    {10, 350, 0.5f, 0}, {0, 270, 0.5f, -45},
                 {-170, 170, 0.5f, -180}, {0, 90, 2.0f, 90},  {720, 90, 1.0f, 810}};
    for (const auto& c : lerps) {
        EXPECT_NEAR(Mathf::LerpAngle(c.a, c.b, c.t), c.expected, 1e-3f) << c.a << " " << c.b;
    }
    const struct {
        // Differences lie above -180 and up to 180: 190 becomes -170, while exactly 180 stays
        // positive.
        float current, target, expected;
    } deltas[] = {{0, 190, -170}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {1080, 90, 90}};
    for (const auto& c : deltas) {
        EXPECT_NEAR(Mathf::DeltaAngle(c.current, c.target), c.expected, 1e-3f);
    }
    // The gap is +30, so a step of 15 gives an unwrapped 365. A step of 40 covers the gap and
    // returns the target as given, 20 rather than 380.
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 20, 15), 365.0f, 1e-3f);
    EXPECT_NEAR(Mathf::MoveTowardsAngle(350, 20, 40), 20.0f, 1e-3f);
}

TEST(MathfTest, RepeatPingPongInverseLerpMoveTowards) {
    const struct {
        // Repeat stays in 0..length for negative t as well: -1 with length 3 gives 2. PingPong
        // folds a cycle of twice the length: -1 becomes 5 in 0..6, which is 1 on the way back.
        float t, length, repeat, pingPong;
    } cases[] = {{0, 3, 0, 0},  {2, 3, 2, 2}, {3.5f, 3, 0.5f, 2.5f}, {7, 3, 1, 1},
                 {-1, 3, 2, 1}, {5, 3, 2, 1}, {6, 3, 0, 0}};
    for (const auto& c : cases) {
        EXPECT_NEAR(Mathf::Repeat(c.t, c.length), c.repeat, 1e-5f) << c.t;
        EXPECT_NEAR(Mathf::PingPong(c.t, c.length), c.pingPong, 1e-5f) << c.t;
    }
    const struct {
        // A reversed range works: (2 - 10) / (0 - 10) = 0.8. Values outside the range clamp, and
        // an empty range gives 0 instead of dividing by zero.
        float a, b, v, expected;
    } inverse[] = {
        {0, 10, 5, 0.5f}, {10, 0, 2, 0.8f}, {0, 10, 15, 1}, {0, 10, -5, 0}, {4, 4, 4, 0}};
    for (const auto& c : inverse)
        EXPECT_NEAR(Mathf::InverseLerp(c.a, c.b, c.v), c.expected, 1e-6f);
    const struct {
        // The step stops at the target. A negative maxDelta moves away from it, as the last row
        // shows.
        float current, target, maxDelta, expected;
    } moves[] = {{0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 4, 6}, {5, 5, 1, 5}, {0, 1, -1, -1}};
    for (const auto& c : moves) {
        EXPECT_NEAR(Mathf::MoveTowards(c.current, c.target, c.maxDelta), c.expected, 1e-6f);
    }
}

TEST(MathfTest, SmoothStepAndSmoothDamp) {
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 0), 0.0f);
    EXPECT_EQ(Mathf::SmoothStep(0, 10, 1), 10.0f);
    EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.5f), 5.0f, 1e-5f);
    // 3t^2 - 2t^3 at t = 0.25 is 0.1875 - 0.03125 = 0.15625, times 10.
    EXPECT_NEAR(Mathf::SmoothStep(0, 10, 0.25f), 1.5625f, 1e-5f);

    // Approaches the target steadily and never overshoots it.
    float value = 0, velocity = 0, previous = 0;
    // 200 steps of 0.02 make 4 seconds, many times the 0.3 smoothing time. velocity carries the
    // motion from one call to the next, so the same variable must be passed each time.
    for (int i = 0; i < 200; ++i) {
        value = Mathf::SmoothDamp(value, 10, velocity, 0.3f, 20, 0.02f);
        EXPECT_LE(value, 10.0f);
        EXPECT_GE(value, previous);
        previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-2f);
    // A zero time step must leave the value where it is, not divide by zero.
    EXPECT_EQ(Mathf::SmoothDamp(3, 10, velocity, 0.3f, 20, 0.0f), 3.0f);
}

TEST(MathfTest, PerlinNoiseIsSmoothDeterministicAndInRange) {
    // Both start at the opposite end of the range, so the samples alone decide the final extremes.
    float minSeen = 1, maxSeen = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 20; ++j) {
            // The fractional steps spread samples between whole coordinates, and x runs from -10
            // to about 24, so negative input is covered.
            float x = i * 0.173f - 10.0f, y = j * 0.391f + 3.0f;
            float n = Mathf::PerlinNoise(x, y);
            // ASSERT ends the test at the first bad sample instead of repeating the report for up
            // to 4000.
            ASSERT_GE(n, 0.0f);
            ASSERT_LE(n, 1.0f);
            EXPECT_EQ(n, Mathf::PerlinNoise(x, y));
            // Small steps give small changes.
            EXPECT_LT(std::fabs(Mathf::PerlinNoise(x + 0.01f, y) - n), 0.05f);
            minSeen = std::min(minSeen, n);
            maxSeen = std::max(maxSeen, n);
        }
    }
    // It actually varies.
    EXPECT_LT(minSeen, 0.3f);
    EXPECT_GT(maxSeen, 0.7f);
    // NaN input gives the middle of the range instead of spreading NaN.
    EXPECT_EQ(Mathf::PerlinNoise(NAN, 1), 0.5f);
}

TEST(MathfTest, PowersOfTwo) {
    // Exact powers are kept, so 8 stays 8 rather than moving on to 16.
    EXPECT_EQ(Mathf::NextPowerOfTwo(5), 8);
    EXPECT_EQ(Mathf::NextPowerOfTwo(8), 8);
    // 5 is 1 away from 4 and 3 away from 8.
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(5), 4);
    EXPECT_EQ(Mathf::ClosestPowerOfTwo(7), 8);
    EXPECT_TRUE(Mathf::IsPowerOfTwo(64));
    // Zero needs its own exclusion, since the common test n & (n - 1) == 0 accepts it.
    EXPECT_FALSE(Mathf::IsPowerOfTwo(0));
}

}
}
