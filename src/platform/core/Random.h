#pragma once

#include <cstdint>
#include <type_traits>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

// The complete state of a random stream; saving and restoring it repeats the sequence.
struct RandomState {
    uint32_t s0 = 0;
    uint32_t s1 = 0;
    uint32_t s2 = 0;
    uint32_t s3 = 0;

    constexpr bool operator==(const RandomState& o) const = default;
};

// A deterministic pseudo-random stream (xoshiro128**, seeded through splitmix64). The same
// seed gives the same sequence on every platform and compiler.
class RandomStream {
public:
    RandomStream();
    explicit RandomStream(int seed);

    void InitState(int seed);
    RandomState GetState() const { return state_; }
    // An all-zero state (which would repeat zeros forever) is replaced by seed 0.
    void SetState(const RandomState& state);

    // Next raw 32 random bits.
    uint32_t NextUInt();
    // Whole number in [minInclusive, maxExclusive); gives minInclusive when max <= min.
    int Range(int minInclusive, int maxExclusive);
    // Number in [min, max], both ends included.
    float Range(float minInclusive, float maxInclusive);
    // Mixed argument types (Range(0.5f, 2)) would be ambiguous: whole numbers use the int
    // overload, anything else the float one.
    template <typename A, typename B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) auto Range(A min, B max) {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
            return Range(static_cast<int>(min), static_cast<int>(max));
        } else {
            return Range(static_cast<float>(min), static_cast<float>(max));
        }
    }
    // Number in [0, 1], both ends included.
    float value();
    Vector3 insideUnitSphere();
    Vector2 insideUnitCircle();
    Vector3 onUnitSphere();
    // Uniformly distributed rotation.
    Quaternion rotation();

    // Maps 32 random bits to [0, 1] so that all-zero bits give 0 and all-one bits give 1.
    static float UnitFloatFromBits(uint32_t bits);

private:
    RandomState state_;
};

// The process-wide default stream. It starts from a seed drawn at start-up; call InitState to
// make a run repeatable.
class Random {
public:
    static void InitState(int seed) { Default().InitState(seed); }
    static RandomState GetState() { return Default().GetState(); }
    static void SetState(const RandomState& state) { Default().SetState(state); }
    static int Range(int minInclusive, int maxExclusive) {
        return Default().Range(minInclusive, maxExclusive);
    }
    static float Range(float minInclusive, float maxInclusive) {
        return Default().Range(minInclusive, maxInclusive);
    }
    template <typename A, typename B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) static auto Range(A min, B max) {
        return Default().Range(min, max);
    }
    static float value() { return Default().value(); }
    static Vector3 insideUnitSphere() { return Default().insideUnitSphere(); }
    static Vector2 insideUnitCircle() { return Default().insideUnitCircle(); }
    static Vector3 onUnitSphere() { return Default().onUnitSphere(); }
    static Quaternion rotation() { return Default().rotation(); }

    static RandomStream& Default();
};

}
