#include "platform/core/Random.h"

#include <chrono>
#include <cmath>
#include <random>

namespace engine {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

constexpr uint32_t Rotl(uint32_t x, int k) {
    return (x << k) | (x >> (32 - k));
}

}

RandomStream::RandomStream() : RandomStream(0) {}

RandomStream::RandomStream(int seed) {
    InitState(seed);
}

void RandomStream::InitState(int seed) {
    uint64_t x = static_cast<uint64_t>(static_cast<int64_t>(seed));
    uint64_t a = SplitMix64(x);
    uint64_t b = SplitMix64(x);
    state_ = {static_cast<uint32_t>(a), static_cast<uint32_t>(a >> 32), static_cast<uint32_t>(b),
              static_cast<uint32_t>(b >> 32)};
    if (state_ == RandomState{}) state_.s0 = 1;
}

void RandomStream::SetState(const RandomState& state) {
    if (state == RandomState{}) {
        InitState(0);
        return;
    }
    state_ = state;
}

uint32_t RandomStream::NextUInt() {
    RandomState& s = state_;
    uint32_t result = Rotl(s.s1 * 5u, 7) * 9u;
    uint32_t t = s.s1 << 9;
    s.s2 ^= s.s0;
    s.s3 ^= s.s1;
    s.s1 ^= s.s2;
    s.s0 ^= s.s3;
    s.s2 ^= t;
    s.s3 = Rotl(s.s3, 11);
    return result;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Multiply-shift with rejection of the short last bucket, so every value is equally likely.
    uint64_t m = static_cast<uint64_t>(NextUInt()) * span;
    uint32_t low = static_cast<uint32_t>(m);
    if (low < span) {
        uint32_t threshold = static_cast<uint32_t>(-span) % span;
        while (low < threshold) {
            m = static_cast<uint64_t>(NextUInt()) * span;
            low = static_cast<uint32_t>(m);
        }
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + static_cast<int64_t>(m >> 32));
}

float RandomStream::UnitFloatFromBits(uint32_t bits) {
    // 24 bits fill a float's mantissa exactly, and the division is exact at both ends.
    return static_cast<float>(bits >> 8) / 16777215.0f;
}

float RandomStream::value() {
    return UnitFloatFromBits(NextUInt());
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    float t = value();
    // This form gives exactly min at t == 0 and exactly max at t == 1.
    return minInclusive * (1.0f - t) + maxInclusive * t;
}

Vector3 RandomStream::insideUnitSphere() {
    // Rejection from the enclosing cube keeps the points uniform in volume.
    for (;;) {
        Vector3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector2 RandomStream::insideUnitCircle() {
    for (;;) {
        Vector2 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        if (p.sqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomStream::onUnitSphere() {
    for (;;) {
        Vector3 p{value() * 2.0f - 1.0f, value() * 2.0f - 1.0f, value() * 2.0f - 1.0f};
        float sqr = p.sqrMagnitude();
        // Points too near the centre have no reliable direction.
        if (sqr <= 1.0f && sqr > 1e-4f) return p / std::sqrt(sqr);
    }
}

Quaternion RandomStream::rotation() {
    // Uniform over rotations: three uniform numbers mapped onto the unit 3-sphere.
    float u1 = value();
    float u2 = value() * 2.0f * Mathf::PI;
    float u3 = value() * 2.0f * Mathf::PI;
    float a = std::sqrt(1.0f - u1);
    float b = std::sqrt(u1);
    return Quaternion::Normalize(
        {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)});
}

namespace {

int StartupSeed() {
    try {
        return static_cast<int>(std::random_device{}());
    } catch (...) {
        // No entropy source: the clock still differs from run to run.
        return static_cast<int>(std::chrono::steady_clock::now().time_since_epoch().count());
    }
}

}

RandomStream& Random::Default() {
    // Like a freshly started game, each process gets its own sequence until it is seeded.
    static RandomStream stream(StartupSeed());
    return stream;
}

}
