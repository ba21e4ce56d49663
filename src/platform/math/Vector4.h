/*
 * Does float arithmetic over four components and treats w like the other three: it counts in
 * lengths, dot products, distances and the approximate equality. Nothing here divides by w, so a
 * homogeneous point whose w is not 1 has to be divided by it before xyz() gives a position.
 * Normalize, MoveTowards and Project guard their divisions against zero lengths, and the clamped
 * Lerp passes on to LerpUnclamped.
 */
#pragma once

#include <cmath>

#include "platform/math/Components.h"
#include "platform/math/Mathf.h"
#include "platform/math/Vector3.h"

namespace engine {

// A 4D vector: homogeneous points, matrix columns and rows, shader parameters.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() = default;
    constexpr Vector4(float x_, float y_, float z_ = 0.0f, float w_ = 0.0f)
        : x(x_), y(y_), z(z_), w(w_) {}
    // w_ defaults to 0, which a 4x4 transform treats as a direction; pass 1 for a position that
    // translation should move.
    explicit constexpr Vector4(const Vector3& v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    static const Vector4 zero;
    static const Vector4 one;

    float& operator[](int i) { return Component4(*this, i); }
    float operator[](int i) const { return Component4(*this, i); }

    // Drops w.
    constexpr Vector3 xyz() const { return {x, y, z}; }

    // w counts too: the homogeneous point (3, 4, 0, 1) gives 26, not 25.
    constexpr float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
    float magnitude() const { return std::sqrt(sqrMagnitude()); }
    Vector4 normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }

    constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
    constexpr Vector4 operator+(const Vector4& o) const {
        return {x + o.x, y + o.y, z + o.z, w + o.w};
    }
    constexpr Vector4 operator-(const Vector4& o) const {
        return {x - o.x, y - o.y, z - o.z, w - o.w};
    }
    constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
    constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
    Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
    Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
    Vector4& operator*=(float s) { return *this = *this * s; }
    Vector4& operator/=(float s) { return *this = *this / s; }

    // Approximate: equal when closer than 1e-5.
    constexpr bool operator==(const Vector4& o) const {
        return (*this - o).sqrMagnitude() < 1e-10f;
    }
    constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

    static constexpr float Dot(const Vector4& a, const Vector4& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    static float Distance(const Vector4& a, const Vector4& b) { return (a - b).magnitude(); }
    static constexpr Vector4 Lerp(const Vector4& a, const Vector4& b, float t) {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    static constexpr Vector4 LerpUnclamped(const Vector4& a, const Vector4& b, float t) {
        return a + (b - a) * t;
    }
    static Vector4 MoveTowards(const Vector4& current, const Vector4& target,
                               float maxDistanceDelta) {
        Vector4 diff = target - current;
        float dist = diff.magnitude();
        // Returning the target avoids overshoot; the zero test also stops 0 / 0 when
        // maxDistanceDelta is negative.
        if (dist <= maxDistanceDelta || dist == 0.0f) return target;
        return current + diff / dist * maxDistanceDelta;
    }
    static Vector4 Project(const Vector4& a, const Vector4& b) {
        float sqr = Dot(b, b);
        if (sqr < 1e-15f) return {};
        // b need not be a unit vector: (1, 2, 3, 4) on (0, 0, 0, 2) is 8 / 4 = 2 times b, (0, 0,
        // 0, 4).
        return b * (Dot(a, b) / sqr);
    }
    static constexpr Vector4 Scale(const Vector4& a, const Vector4& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    static constexpr Vector4 Min(const Vector4& a, const Vector4& b) {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z),
                Mathf::Min(a.w, b.w)};
    }
    static constexpr Vector4 Max(const Vector4& a, const Vector4& b) {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z),
                Mathf::Max(a.w, b.w)};
    }
    static Vector4 Normalize(const Vector4& v) {
        float mag = v.magnitude();
        // A length that is too short, or NaN, gives the zero vector. (0, 3, 0, 4) has length 5 and
        // becomes (0, 0.6, 0, 0.8).
        return mag > 1e-5f ? v / mag : Vector4{};
    }
};

constexpr Vector4 operator*(float s, const Vector4& v) {
    return v * s;
}

// Defined after the class, where Vector4 is a complete type.
inline constexpr Vector4 Vector4::zero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr Vector4 Vector4::one{1.0f, 1.0f, 1.0f, 1.0f};

}
