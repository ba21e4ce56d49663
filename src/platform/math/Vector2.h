/*
 * Provides two-component float arithmetic, with helpers for length, angle, interpolation and
 * stepwise movement built on top of it. The binary operators and static helpers return new values,
 * while the compound operators, Set and the member Normalize change the object. Angles are in
 * degrees. Equality is by distance, so nearly equal vectors match. Smoothing is handed to a
 * template shared with the 3D vector, and its velocity lives with the caller.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/SmoothDampVector.h"

namespace engine {

// A 2D vector or point (screen positions, UI sizes, texture coordinates).
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    // Only declared here, because the type is incomplete inside its own body; the constexpr
    // definitions follow the struct.
    static const Vector2 zero;
    static const Vector2 one;
    static const Vector2 up;
    static const Vector2 down;
    static const Vector2 left;
    static const Vector2 right;
    static const Vector2 positiveInfinity;
    static const Vector2 negativeInfinity;

    // With asserts compiled out, an index other than 0 selects y.
    float& operator[](int i) {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }
    float operator[](int i) const {
        assert(i >= 0 && i < 2);
        return i == 0 ? x : y;
    }

    constexpr float sqrMagnitude() const { return x * x + y * y; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector2 normalized() const { return Normalize(*this); }
    // The call with an argument picks the static overload, so this does not recurse.
    void Normalize() { *this = Normalize(*this); }
    void Set(float newX, float newY) {
        x = newX;
        y = newY;
    }

    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator+(const Vector2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(const Vector2& o) const { return {x - o.x, y - o.y}; }
    // Component-wise product and quotient.
    constexpr Vector2 operator*(const Vector2& o) const { return {x * o.x, y * o.y}; }
    constexpr Vector2 operator/(const Vector2& o) const { return {x / o.x, y / o.y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    // The compound forms compute the full result before assigning it, so v /= v reads both
    // components before either changes.
    Vector2& operator+=(const Vector2& o) { return *this = *this + o; }
    Vector2& operator-=(const Vector2& o) { return *this = *this - o; }
    Vector2& operator*=(const Vector2& o) { return *this = *this * o; }
    Vector2& operator/=(const Vector2& o) { return *this = *this / o; }
    Vector2& operator*=(float s) { return *this = *this * s; }
    Vector2& operator/=(float s) { return *this = *this / s; }

    // Approximate: equal when closer than 1e-5.
    constexpr bool operator==(const Vector2& o) const {
        // Compares squared lengths, 1e-10 being 1e-5 squared, to avoid the root. The tolerance is
        // not transitive: a == b and b == c do not imply a == c.
        return (*this - o).sqrMagnitude() < 1e-10f;
    }
    constexpr bool operator!=(const Vector2& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector2& a, const Vector2& b) { return a.x * b.x + a.y * b.y; }
    static float Distance(const Vector2& a, const Vector2& b) { return (a - b).magnitude(); }
    static constexpr Vector2 Lerp(const Vector2& a, const Vector2& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector2 LerpUnclamped(const Vector2& a, const Vector2& b, float t) {
        // A t outside 0..1 extrapolates: from 0 to 10, t = 1.5 gives 15.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    static Vector2 MoveTowards(const Vector2& current, const Vector2& target,
                               float maxDistanceDelta) {
        Vector2 diff = target - current;
        float dist = diff.magnitude();
        // The first test prevents overshoot. The second matters for a negative step, where a zero
        // distance would otherwise reach the division.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        // From (0, 0) to (3, 4) the distance is 5, so a step of 2 lands on (1.2, 1.6).
        return current + diff / dist * maxDistanceDelta;
    }
    // Unsigned angle in degrees; 0 when either vector is zero.
    static float Angle(const Vector2& from, const Vector2& to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the quotient just past 1, where acos would return NaN.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle in degrees, positive when `to` lies counter-clockwise of `from`.
    static float SignedAngle(const Vector2& from, const Vector2& to) {
        // The sign comes from the 2D cross product: (1, 0) to (0, -1) gives -1, hence -90.
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    static Vector2 Reflect(const Vector2& direction, const Vector2& normal) {
        // The normal must have unit length, or the reflected part is scaled wrongly. (1, -1)
        // against (0, 1) has the dot product -1 and gives (1, 1).
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    // A quarter turn counter-clockwise: (1, 0) becomes (0, 1).
    static constexpr Vector2 Perpendicular(const Vector2& v) { return {-v.y, v.x}; }
    static Vector2 ClampMagnitude(const Vector2& v, float maxLength) {
        float sqr = v.sqrMagnitude();
        // The root is taken only for vectors that are too long, and sqr is then above zero, so the
        // division is defined. (6, 8) limited to 5 is scaled by 0.5 to (3, 4).
        if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
        return v;
    }
    static constexpr Vector2 Scale(const Vector2& a, const Vector2& b) { return a * b; }
    static constexpr Vector2 Min(const Vector2& a, const Vector2& b) {
        // Works per component, so the result can be neither input: (1, 5) and (3, 2) give (1, 2).
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    static constexpr Vector2 Max(const Vector2& a, const Vector2& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    // Unit vector, or zero for vectors too short to have a direction.
    static Vector2 Normalize(const Vector2& v) {
        float mag = v.magnitude();
        return mag > 1e-5f ? v / mag : Vector2{};
    }
    static Vector2 SmoothDamp(const Vector2& current, const Vector2& target,
                              Vector2& currentVelocity, float smoothTime, float maxSpeed,
                              float deltaTime);
};

// Lets the scalar stand on the left, which a member operator cannot do.
constexpr Vector2 operator*(float s, const Vector2& v) {
    return v * s;
}

inline constexpr Vector2 Vector2::zero{0.0f, 0.0f};
inline constexpr Vector2 Vector2::one{1.0f, 1.0f};
inline constexpr Vector2 Vector2::up{0.0f, 1.0f};
inline constexpr Vector2 Vector2::down{0.0f, -1.0f};
inline constexpr Vector2 Vector2::left{-1.0f, 0.0f};
inline constexpr Vector2 Vector2::right{1.0f, 0.0f};
inline constexpr Vector2 Vector2::positiveInfinity{Mathf::Infinity, Mathf::Infinity};
inline constexpr Vector2 Vector2::negativeInfinity{Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

// Returns the next position and updates currentVelocity in place. The caller must pass the same
// velocity variable on each step, since the spring carries its motion over in it. A deltaTime of
// zero or less returns current and leaves the velocity as it was.
inline Vector2 Vector2::SmoothDamp(const Vector2& current, const Vector2& target,
                                   Vector2& currentVelocity, float smoothTime, float maxSpeed,
                                   float deltaTime) {
    return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                    deltaTime);
}

}
