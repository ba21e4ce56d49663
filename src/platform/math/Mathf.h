#pragma once

#include <cmath>
#include <initializer_list>
#include <limits>
#include <type_traits>

namespace engine {

struct Vector2;
struct Vector3;
struct Vector4;
struct Quaternion;

// Scalar helpers shared by the whole engine. Angles are in degrees unless a name says radians.
struct Mathf {
    static constexpr float PI = 3.14159265358979f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // Smallest positive (denormal) float.
    static constexpr float Epsilon = 1.401298e-45f;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    static float Abs(float f) { return std::fabs(f); }
    static int Abs(int v) { return v < 0 ? -v : v; }
    static constexpr float Min(float a, float b) { return a < b ? a : b; }
    static constexpr float Max(float a, float b) { return a > b ? a : b; }
    static constexpr int Min(int a, int b) { return a < b ? a : b; }
    static constexpr int Max(int a, int b) { return a > b ? a : b; }
    static constexpr float Min(float a, float b, float c) { return Min(Min(a, b), c); }
    static constexpr float Max(float a, float b, float c) { return Max(Max(a, b), c); }
    // An empty list gives 0.
    static float Min(std::initializer_list<float> values);
    static float Max(std::initializer_list<float> values);
    static int Min(std::initializer_list<int> values);
    static int Max(std::initializer_list<int> values);

    static constexpr float Clamp(float value, float min, float max) {
        return value < min ? min : (value > max ? max : value);
    }
    static constexpr int Clamp(int value, int min, int max) {
        return value < min ? min : (value > max ? max : value);
    }
    // Mixed argument types (Clamp(speed, 0, 100), Max(x, 0)) would otherwise be ambiguous
    // between the float and int overloads: whole numbers stay int, anything else is float.
    template <typename A, typename B, typename C>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>&&
                 std::is_arithmetic_v<C>) static constexpr auto Clamp(A value, B min, C max) {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B> && std::is_integral_v<C>) {
            return Clamp(static_cast<int>(value), static_cast<int>(min), static_cast<int>(max));
        } else {
            return Clamp(static_cast<float>(value), static_cast<float>(min),
                         static_cast<float>(max));
        }
    }
    template <typename A, typename B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) static constexpr auto Min(A a,
                                                                                          B b) {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
            return Min(static_cast<int>(a), static_cast<int>(b));
        } else {
            return Min(static_cast<float>(a), static_cast<float>(b));
        }
    }
    template <typename A, typename B>
    requires(std::is_arithmetic_v<A>&& std::is_arithmetic_v<B>) static constexpr auto Max(A a,
                                                                                          B b) {
        if constexpr (std::is_integral_v<A> && std::is_integral_v<B>) {
            return Max(static_cast<int>(a), static_cast<int>(b));
        } else {
            return Max(static_cast<float>(a), static_cast<float>(b));
        }
    }
    static constexpr float Clamp01(float value) { return Clamp(value, 0.0f, 1.0f); }
    // 1 for zero and positives, -1 for negatives.
    static constexpr float Sign(float f) { return f >= 0.0f ? 1.0f : -1.0f; }

    static float Sqrt(float f) { return std::sqrt(f); }
    static float Pow(float f, float p) { return std::pow(f, p); }
    static float Exp(float p) { return std::exp(p); }
    static float Log(float f) { return std::log(f); }
    static float Log(float f, float base) { return std::log(f) / std::log(base); }
    static float Log10(float f) { return std::log10(f); }
    static float Sin(float radians) { return std::sin(radians); }
    static float Cos(float radians) { return std::cos(radians); }
    static float Tan(float radians) { return std::tan(radians); }
    static float Asin(float f) { return std::asin(f); }
    static float Acos(float f) { return std::acos(f); }
    static float Atan(float f) { return std::atan(f); }
    static float Atan2(float y, float x) { return std::atan2(y, x); }
    static float Floor(float f) { return std::floor(f); }
    static float Ceil(float f) { return std::ceil(f); }
    static int FloorToInt(float f) { return ToInt(std::floor(f)); }
    static int CeilToInt(float f) { return ToInt(std::ceil(f)); }
    // Halves go to the even neighbour: 2.5 -> 2, 3.5 -> 4, -2.5 -> -2.
    static float Round(float f);
    static int RoundToInt(float f) { return ToInt(Round(f)); }
    // Whole float to int without undefined behaviour: out-of-range values saturate and NaN
    // gives the smallest int.
    static int ToInt(float whole);

    // True when a and b are equal within a relative tolerance of about 1e-6.
    static bool Approximately(float a, float b);

    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    // Interpolates between angles in degrees the short way round.
    static float LerpAngle(float a, float b, float t);
    // Where value lies between a and b, clamped to 0..1; equal ends give 0.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }
    static float MoveTowards(float current, float target, float maxDelta);
    static float MoveTowardsAngle(float current, float target, float maxDelta);
    // Shortest difference between two angles in degrees, in -180..180.
    static float DeltaAngle(float current, float target);
    // Wraps t into 0..length.
    static float Repeat(float t, float length);
    // Goes 0 -> length -> 0 as t grows.
    static float PingPong(float t, float length);
    static float SmoothStep(float from, float to, float t);
    // Critically damped spring towards target. smoothTime is roughly the time to arrive (s),
    // maxSpeed caps the speed (units/s), deltaTime is the step (s).
    static float SmoothDamp(float current, float target, float& currentVelocity, float smoothTime,
                            float maxSpeed, float deltaTime);
    static float SmoothDampAngle(float current, float target, float& currentVelocity,
                                 float smoothTime, float maxSpeed, float deltaTime);

    // Smooth, deterministic 2D gradient noise, roughly within 0..1.
    static float PerlinNoise(float x, float y);

    static bool IsFinite(float f) { return std::isfinite(f); }
    static bool IsFinite(const Vector2& v);
    static bool IsFinite(const Vector3& v);
    static bool IsFinite(const Vector4& v);
    static bool IsFinite(const Quaternion& q);

    static bool IsPowerOfTwo(int value) { return value > 0 && (value & (value - 1)) == 0; }
    static int NextPowerOfTwo(int value);
    static int ClosestPowerOfTwo(int value);
};

}
