#pragma once

#include "platform/math/Components.h"
#include "platform/math/Vector3.h"

namespace engine {

// A rotation as a unit quaternion (x, y, z, w). Euler angles are in degrees and are applied
// about Z first, then X, then Y: Euler(x, y, z) == AngleAxis(y, up) * AngleAxis(x, right) *
// AngleAxis(z, forward). A positive angle about +Y turns +Z towards +X.
struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static const Quaternion identity;

    float& operator[](int i) { return Component4(*this, i); }
    float operator[](int i) const { return Component4(*this, i); }

    // Euler angles in degrees, each in [0, 360).
    Vector3 eulerAngles() const;
    Quaternion normalized() const { return Normalize(*this); }
    void Normalize() { *this = Normalize(*this); }
    // Angle in degrees (0..180) and unit axis; identity gives 0 and +X.
    void ToAngleAxis(float& angle, Vector3& axis) const;

    static Quaternion Euler(float x, float y, float z);
    static Quaternion Euler(const Vector3& euler) { return Euler(euler.x, euler.y, euler.z); }
    static Quaternion AngleAxis(float angle, const Vector3& axis);
    // Rotation whose forward is `forward` and whose up lies in the plane of `forward` and `up`.
    // A zero forward gives identity; an up parallel to forward is replaced by a perpendicular.
    static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::up);
    // Shortest rotation turning direction `from` into direction `to`.
    static Quaternion FromToRotation(const Vector3& from, const Vector3& to);
    static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // Angle in degrees between two rotations.
    static float Angle(const Quaternion& a, const Quaternion& b);
    static constexpr Quaternion Inverse(const Quaternion& q) { return {-q.x, -q.y, -q.z, q.w}; }
    // Unit quaternion, or identity for a zero quaternion.
    static Quaternion Normalize(const Quaternion& q);
    static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation, the short way round.
    static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Turns `from` towards `to` by at most maxDegreesDelta.
    static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                    float maxDegreesDelta);

    constexpr Quaternion operator*(const Quaternion& r) const {
        return {w * r.x + x * r.w + y * r.z - z * r.y, w * r.y + y * r.w + z * r.x - x * r.z,
                w * r.z + z * r.w + x * r.y - y * r.x, w * r.w - x * r.x - y * r.y - z * r.z};
    }
    Quaternion& operator*=(const Quaternion& r) { return *this = *this * r; }
    constexpr Vector3 operator*(const Vector3& v) const {
        // v + 2w(q x v) + 2 q x (q x v), q being the vector part.
        Vector3 q{x, y, z};
        Vector3 t = Vector3::Cross(q, v) * 2.0f;
        return v + t * w + Vector3::Cross(q, t);
    }
    // Approximate: the same rotation within about 0.16 degrees; q and -q, which describe the
    // same rotation, are equal.
    bool operator==(const Quaternion& o) const {
        float d = Dot(*this, o);
        return d > 0.999999f || d < -0.999999f;
    }
    bool operator!=(const Quaternion& o) const { return !(*this == o); }
};

inline constexpr Quaternion Quaternion::identity{0.0f, 0.0f, 0.0f, 1.0f};

}
