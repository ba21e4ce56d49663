/*
 * Checks a seeded random stream: fixed outputs for a given seed or state, saving and restoring the
 * state, the bounds of int and float ranges, and samples from unit shapes. Each test seeds its own
 * stream, so the draws repeat on every run and the checks on coverage do not depend on luck. The
 * last test covers the static Random calls, which share one stream and so are seeded before use.
 */
#include "platform/core/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <set>
#include <type_traits>
#include <vector>

namespace engine {
namespace {

// Takes the stream by reference: each call advances the caller's stream and returns the numbers
// that follow the last ones drawn.
std::vector<uint32_t> Sequence(RandomStream& stream, int count) {
    std::vector<uint32_t> out;
    for (int i = 0; i < count; ++i)
        out.push_back(stream.NextUInt());
    return out;
}

TEST(RandomTest, SameSeedSameSequenceDifferentSeedsDiffer) {
    RandomStream a(42), b(42), c(43);
    std::vector<uint32_t> first = Sequence(a, 64);
    EXPECT_EQ(first, Sequence(b, 64));
    EXPECT_NE(first, Sequence(c, 64));
    // Re-seeding restarts the sequence.
    a.InitState(42);
    EXPECT_EQ(first, Sequence(a, 64));
    // Negative and zero seeds are valid and distinct.
    RandomStream zero(0), negative(-1);
    EXPECT_NE(Sequence(zero, 8), Sequence(negative, 8));
}

TEST(RandomTest, SequenceIsTheSameOnEveryPlatform) {
    // Pinned outputs (worked out independently of this code): a change here breaks saved
    // replays and seeded races.
    RandomStream stream(12345);
    EXPECT_EQ(Sequence(stream, 4),
              (std::vector<uint32_t>{2314518269u, 2498321016u, 2055377852u, 4042509560u}));
    // From the state (1, 2, 3, 4) the first output is rotl(2 * 5, 7) * 9 and the second
    // comes from a middle word that the first step cleared.
    stream.SetState({1, 2, 3, 4});
    // 10 rotated left by 7 bits is 1280, and 1280 * 9 is 11520.
    EXPECT_EQ(stream.NextUInt(), 11520u);
    EXPECT_EQ(stream.NextUInt(), 0u);
}

TEST(RandomTest, StateSaveAndRestoreRepeatsTheSequence) {
    RandomStream stream(7);
    // One draw first, so that the saved state lies inside the sequence and is not just the freshly
    // seeded one.
    stream.NextUInt();
    RandomState saved = stream.GetState();
    std::vector<uint32_t> next = Sequence(stream, 16);
    stream.SetState(saved);
    EXPECT_EQ(next, Sequence(stream, 16));
    // The all-zero state would yield zeros forever; it is replaced.
    stream.SetState({});
    EXPECT_FALSE(stream.GetState() == RandomState{});
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversEveryValue) {
    RandomStream stream(1);
    const struct { int min, max; } ranges[] = {{0, 2}, {-3, 4}, {10, 11}, {0, 10}};
    for (const auto& r : ranges) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = stream.Range(r.min, r.max);
            ASSERT_GE(v, r.min);
            ASSERT_LT(v, r.max);
            seen.insert(v);
        }
        // Every value of the half-open range must have turned up: {-3, 4} holds 7 values, -3 to 3.
        EXPECT_EQ(static_cast<int>(seen.size()), r.max - r.min);
    }
    // An empty or reversed range gives min.
    EXPECT_EQ(stream.Range(5, 5), 5);
    EXPECT_EQ(stream.Range(5, 2), 5);
    // The widest range does not overflow.
    for (int i = 0; i < 100; ++i)
        EXPECT_LT(stream.Range(INT_MIN, INT_MAX), INT_MAX);
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    EXPECT_EQ(RandomStream::UnitFloatFromBits(0u), 0.0f);
    EXPECT_EQ(RandomStream::UnitFloatFromBits(0xFFFFFFFFu), 1.0f);
    // This input is 256 below the largest. Floats just below 1 are 2^-24 apart, which equals 256 /
    // 2^32, so the result must already fall short of 1.
    EXPECT_LT(RandomStream::UnitFloatFromBits(0xFFFFFEFFu), 1.0f);
    RandomStream stream(3);
    // Each starts at the opposite end, so that the draws alone decide the final values.
    float lo = 1, hi = 0;
    for (int i = 0; i < 5000; ++i) {
        float v = stream.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        float u = stream.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lo = std::min(lo, u);
        hi = std::max(hi, u);
    }
    EXPECT_LT(lo, 0.01f);
    EXPECT_GT(hi, 0.99f);
    // One float argument is enough to select the float version; two ints keep the int version,
    // which excludes max.
    static_assert(std::is_same_v<decltype(stream.Range(0.5f, 2)), float>);
    static_assert(std::is_same_v<decltype(Random::Range(0, 2)), int>);
    float mixed = stream.Range(0, 0.5f);
    EXPECT_GE(mixed, 0.0f);
    EXPECT_LE(mixed, 0.5f);
    // A range of one value gives that value exactly.
    EXPECT_EQ(stream.Range(2.5f, 2.5f), 2.5f);
}

TEST(RandomTest, GeometricSamplesStayInTheirShapes) {
    RandomStream stream(9);
    for (int i = 0; i < 500; ++i) {
        ASSERT_LE(stream.insideUnitSphere().sqrMagnitude(), 1.0f);
        ASSERT_LE(stream.insideUnitCircle().sqrMagnitude(), 1.0f);
        // Unlike the two checks above, this one needs a tolerance, since a length of 1 is only met
        // up to float rounding.
        ASSERT_NEAR(stream.onUnitSphere().magnitude(), 1.0f, 1e-5f);
        Quaternion q = stream.rotation();
        ASSERT_NEAR(Quaternion::Dot(q, q), 1.0f, 1e-5f);
    }
}

TEST(RandomTest, DefaultStreamIsSeedable) {
    Random::InitState(99);
    int a = Random::Range(0, 1000000);
    float b = Random::value();
    Random::InitState(99);
    EXPECT_EQ(Random::Range(0, 1000000), a);
    EXPECT_EQ(Random::value(), b);
    RandomStream same(99);
    EXPECT_EQ(same.Range(0, 1000000), a);
}

}
}
