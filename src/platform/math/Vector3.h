/*
 * Does three-component float arithmetic on plain values. The ordinary operators return new
 * vectors, while the compound assignments, Set and the member Normalize change the object itself.
 * Functions that divide by a length test it first, so a zero vector gives a defined result instead
 * of NaN. The clamped interpolations limit t and pass on to the unclamped ones. Slerp and
 * RotateTowards split a vector into length and unit direction, turn the direction through
 * TurnTowards in the detail namespace and scale it back.
 */
#pragma once

#include <cassert>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/SmoothDampVector.h"
#include "platform/math/Vector2.h"

namespace engine {

// A 3D vector or point. +X right, +Y up, +Z forward.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}
    explicit constexpr Vector3(const Vector2& v, float z_ = 0.0f) : x(v.x), y(v.y), z(z_) {}

    static const Vector3 zero;
    static const Vector3 one;
    static const Vector3 up;
    static const Vector3 down;
    static const Vector3 left;
    static const Vector3 right;
    static const Vector3 forward;
    static const Vector3 back;
    static const Vector3 positiveInfinity;
    static const Vector3 negativeInfinity;

    float& operator[](int i) {
        // The assert vanishes in builds that define NDEBUG; there any index other than 0 or 1
        // reaches z.
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }
    float operator[](int i) const {
        assert(i >= 0 && i < 3);
        return i == 0 ? x : (i == 1 ? y : z);
    }

    // Drops z.
    constexpr Vector2 xy() const { return {x, y}; }

    constexpr float sqrMagnitude() const { return x * x + y * y + z * z; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector3 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    void Set(float newX, float newY, float newZ) {
        x = newX;
        y = newY;
        z = newZ;
    }

    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    // No check for zero: s == 0 gives infinities or NaN, so callers such as Normalize test the
    // length before dividing.
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }

    // Approximate: equal when closer than 1e-5.
    constexpr bool operator==(const Vector3& o) const {
        // The tolerance is absolute and not transitive: x values 0, 8e-6 and 1.6e-5 match their
        // neighbours but the two ends differ, so do not use this for sorting or hash keys.
        return (*this - o).sqrMagnitude() < 1e-10f;
    }
    constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    // Left-handed: Cross(up, forward) == right, Cross(forward, right) == up.
    static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
        // Swapping the arguments flips the sign, and parallel vectors give zero, which is why
        // TurnTowards needs a fallback axis.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static float Distance(const Vector3& a, const Vector3& b) { return (a - b).magnitude(); }
    static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
        // t outside 0..1 extrapolates: from 2 to 6 with t = 1.5 gives 8. At t = 1 rounding can
        // leave the result a hair off b.
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                               float maxDistanceDelta) {
        Vector3 diff = target - current;
        float dist = diff.magnitude();
        // Returning the target itself prevents overshoot. The zero test matters when
        // maxDistanceDelta is negative, where the first test fails at distance 0 and the division
        // would give NaN.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return current + diff / dist * maxDistanceDelta;
    }
    // Unsigned angle in degrees (0..180); 0 when either vector is zero.
    static float Angle(const Vector3& from, const Vector3& to) {
        float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        // Rounding can push the ratio just past 1 for parallel vectors, and acos would then return
        // NaN; hence the clamp.
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Angle in degrees, signed by the side of `axis` the turn from `from` to `to` goes round.
    static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
        return Angle(from, to) * Mathf::Sign(Dot(axis, Cross(from, to)));
    }
    static Vector3 Project(const Vector3& v, const Vector3& onNormal) {
        float sqr = Dot(onNormal, onNormal);
        if (sqr < 1e-15f) return {};
        // Dividing by the squared length means onNormal need not be a unit vector: (3, 4, 0) on
        // (2, 0, 0) is 6 / 4 = 1.5 times it, (3, 0, 0).
        return onNormal * (Dot(v, onNormal) / sqr);
    }
    static Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - Project(v, planeNormal);
    }
    static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
        // `normal` must be a unit vector, as its length is not divided out. (1, -1, 0) off (0, 1,
        // 0) has dot -1 and becomes (1, 1, 0).
        return direction - normal * (2.0f * Dot(normal, direction));
    }
    static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
        float sqr = v.sqrMagnitude();
        // (3, 4, 0) limited to 2: 25 > 4, so it is scaled by 2 / 5 to (1.2, 1.6, 0). maxLength
        // must not be negative, since squaring it in the test hides its sign.
        if (sqr > maxLength * maxLength) return v * (maxLength / std::sqrt(sqr));
        return v;
    }
    static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    // Unit vector, or zero for vectors too short to have a direction.
    static Vector3 Normalize(const Vector3& v) {
        float mag = v.magnitude();
        // Written as > so that a NaN length also falls through to the zero vector.
        return mag > 1e-5f ? v / mag : Vector3{};
    }
    // Normalises `normal` and makes `tangent` a unit vector perpendicular to it.
    static void OrthoNormalize(Vector3& normal, Vector3& tangent);
    // Spherical interpolation of directions, with the length interpolated linearly.
    static Vector3 Slerp(const Vector3& a, const Vector3& b, float t) {
        return SlerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
    // Turns `current` towards `target` by at most maxRadiansDelta (radians) and changes its
    // length by at most maxMagnitudeDelta.
    static Vector3 RotateTowards(const Vector3& current, const Vector3& target,
                                 float maxRadiansDelta, float maxMagnitudeDelta);
    static Vector3 SmoothDamp(const Vector3& current, const Vector3& target,
                              Vector3& currentVelocity, float smoothTime, float maxSpeed,
                              float deltaTime);
};

constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}

// Defined here because Vector3 is still incomplete inside its own body; inline lets every file
// that includes the header share one definition.
inline constexpr Vector3 Vector3::zero{0.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::one{1.0f, 1.0f, 1.0f};
inline constexpr Vector3 Vector3::up{0.0f, 1.0f, 0.0f};
inline constexpr Vector3 Vector3::down{0.0f, -1.0f, 0.0f};
inline constexpr Vector3 Vector3::left{-1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::right{1.0f, 0.0f, 0.0f};
inline constexpr Vector3 Vector3::forward{0.0f, 0.0f, 1.0f};
inline constexpr Vector3 Vector3::back{0.0f, 0.0f, -1.0f};
inline constexpr Vector3 Vector3::positiveInfinity{Mathf::Infinity, Mathf::Infinity,
                                                   Mathf::Infinity};
inline constexpr Vector3 Vector3::negativeInfinity{Mathf::NegativeInfinity, Mathf::NegativeInfinity,
                                                   Mathf::NegativeInfinity};

inline void Vector3::OrthoNormalize(Vector3& normal, Vector3& tangent) {
    // The normal must be settled first, since the tangent is projected onto the plane it defines.
    // Normal (0, 5, 0) and tangent (3, 4, 0) become (0, 1, 0) and (1, 0, 0).
    normal = Normalize(normal);
    if (normal == zero) normal = forward;
    tangent = Normalize(ProjectOnPlane(tangent, normal));
    if (tangent == zero) {
        // Any perpendicular will do; pick one that is not parallel to the normal.
        Vector3 helper = std::fabs(normal.y) < 0.9f ? up : right;
        tangent = Normalize(Cross(helper, normal));
    }
}

namespace detail {

// Rotates the unit vector `from` by `radians` in the plane it shares with the unit vector `to`.
inline Vector3 TurnTowards(const Vector3& from, const Vector3& to, float radians) {
    // The order of the operands makes the turn go towards `to`: from forward to right the axis is
    // up, and Cross(up, forward) is right again.
    Vector3 axis = Vector3::Cross(from, to);
    if (axis.sqrMagnitude() < 1e-12f) {
        // Parallel or opposite: any perpendicular axis describes the turn.
        Vector3 helper = std::fabs(from.y) < 0.9f ? Vector3::up : Vector3::right;
        axis = Vector3::Cross(from, helper);
    }
    axis = Vector3::Normalize(axis);
    // Rodrigues' formula; `from` is perpendicular to the axis.
    return from * std::cos(radians) + Vector3::Cross(axis, from) * std::sin(radians);
}

}

inline Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    float lenA = a.magnitude();
    float lenB = b.magnitude();
    // A vector this short has no direction to turn, so the blend is a straight line.
    if (lenA < 1e-5f || lenB < 1e-5f) return LerpUnclamped(a, b, t);
    Vector3 na = a / lenA, nb = b / lenB;
    float angle = std::acos(Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f));
    // Length and direction are blended apart: (0, 0, 1) to (2, 0, 0) at t = 0.5 gives length 1.5
    // at 45 degrees, about (1.06, 0, 1.06).
    float length = lenA + (lenB - lenA) * t;
    if (angle < 1e-5f) return LerpUnclamped(na, nb, t).normalized() * length;
    return detail::TurnTowards(na, nb, angle * t) * length;
}

inline Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target,
                                      float maxRadiansDelta, float maxMagnitudeDelta) {
    float lenA = current.magnitude();
    float lenB = target.magnitude();
    if (lenA < 1e-5f || lenB < 1e-5f) return MoveTowards(current, target, maxMagnitudeDelta);
    Vector3 na = current / lenA, nb = target / lenB;
    float angle = std::acos(Mathf::Clamp(Dot(na, nb), -1.0f, 1.0f));
    // Taking nb outright once the remaining angle fits the limit stops the turn from passing the
    // target.
    Vector3 direction =
        angle <= maxRadiansDelta ? nb : detail::TurnTowards(na, nb, maxRadiansDelta);
    return direction * Mathf::MoveTowards(lenA, lenB, maxMagnitudeDelta);
}

inline Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target,
                                   Vector3& currentVelocity, float smoothTime, float maxSpeed,
                                   float deltaTime) {
    return detail::SmoothDampVector(current, target, currentVelocity, smoothTime, maxSpeed,
                                    deltaTime);
}

// Explicit conversions between 2D and 3D vectors.
constexpr Vector2 ToVector2(const Vector3& v) {
    return {v.x, v.y};
}
constexpr Vector3 ToVector3(const Vector2& v, float z = 0.0f) {
    return {v.x, v.y, z};
}

}
