/*
 * Builds rotations from angles, axes and directions, turns them back into angles, and blends
 * between two of them. Angles enter and leave in degrees; radians stay inside. Zero axes,
 * directions and quaternions become identity instead of causing a division by zero. The blends
 * take the shorter arc and renormalise their result, and nothing is kept between calls.
 */
#include "platform/math/Quaternion.h"

#include <cmath>

namespace engine {

namespace {

// Normalises the angle in degrees into [0, 360).
float WrapDegrees(float angle) {
    float a = std::fmod(angle, 360.0f);
    if (a < 0.0f) a += 360.0f;
    // fmod of a tiny negative angle plus 360 can round to 360 itself.
    if (a >= 360.0f) a = 0.0f;
    return a;
}

// Quaternion of the rotation whose matrix has the columns right, up, forward (orthonormal).
Quaternion FromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    float m00 = r.x, m10 = r.y, m20 = r.z;
    float m01 = u.x, m11 = u.y, m21 = u.z;
    float m02 = f.x, m12 = f.y, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quaternion q;
    // For a rotation matrix the trace is 4*w*w - 1, so a positive one means |w| > 0.5 and s = 4w
    // is well away from zero. Otherwise the largest diagonal element picks the largest of x, y and
    // z as divisor. A half turn about Y has the diagonal (-1, 1, -1), so the third branch gets s =
    // 4 and y = 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return Quaternion::Normalize(q);
}

}

Quaternion Quaternion::Euler(float x, float y, float z) {
    return AngleAxis(y, Vector3::up) * AngleAxis(x, Vector3::right) *
           AngleAxis(z, Vector3::forward);
}

Vector3 Quaternion::eulerAngles() const {
    // The matrix formulas below hold for unit length only.
    Quaternion q = Normalize(*this);
    // Rows of the rotation matrix that the decomposition R = Ry * Rx * Rz needs.
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    // Here m12 is -sin X, while m02 and m22 are sin Y and cos Y, each times cos X. Their combined
    // length is |cos X|, which keeps X within -90..90 before wrapping.
    float sinX = Mathf::Clamp(-m12, -1.0f, 1.0f);
    float cosX = std::sqrt(m02 * m02 + m22 * m22);
    // atan2 keeps full precision near +-90 degrees, where asin would not.
    float ex = std::atan2(sinX, cosX);
    float ey, ez;
    if (cosX > 1e-4f) {
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: Y and Z turn about the same axis, so put it all in Y.
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        // With Z set to 0 the first column depends on Y alone. Euler(90, 30, 10) comes back as
        // (90, 20, 0), the same rotation.
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    return {WrapDegrees(ex * Mathf::Rad2Deg), WrapDegrees(ey * Mathf::Rad2Deg),
            WrapDegrees(ez * Mathf::Rad2Deg)};
}

void Quaternion::ToAngleAxis(float& angle, Vector3& axis) const {
    Quaternion q = Normalize(*this);
    // A non-negative w limits the angle to 180: a turn of 270 about +Y comes back as 90 about -Y.
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    float s = std::sqrt(Mathf::Max(0.0f, 1.0f - q.w * q.w));
    angle = 2.0f * std::acos(Mathf::Clamp(q.w, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    if (s < 1e-6f) {
        angle = 0.0f;
        axis = Vector3::right;
    } else {
        axis = Vector3{q.x, q.y, q.z} / s;
    }
}

Quaternion Quaternion::AngleAxis(float angle, const Vector3& axis) {
    Vector3 n = Vector3::Normalize(axis);
    if (n == Vector3::zero) return identity;
    float half = angle * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = Vector3::Normalize(forward);
    if (f == Vector3::zero) return identity;
    Vector3 r = Vector3::Normalize(Vector3::Cross(up, f));
    if (r == Vector3::zero) {
        // Up is parallel to forward: keep forward and choose the smallest turn from identity.
        return FromToRotation(Vector3::forward, f);
    }
    // f and r are perpendicular unit vectors, so u needs no normalising. It replaces the given up,
    // which may lean towards f.
    Vector3 u = Vector3::Cross(f, r);
    return FromBasis(r, u, f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = Vector3::Normalize(from);
    Vector3 b = Vector3::Normalize(to);
    if (a == Vector3::zero || b == Vector3::zero) return identity;
    float d = Vector3::Dot(a, b);
    if (d < -0.999999f) {
        // Opposite directions: any axis perpendicular to `from` turns it half round.
        Vector3 axis = Vector3::Cross(Vector3::right, a);
        // A `from` along X makes the first cross product vanish; Y is then perpendicular to it.
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up, a);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(a, b);
    // |c| is the sine of the angle and d its cosine, so this is the half-angle quaternion times a
    // scale that normalising removes, without any trigonometry. +Z to +X gives (0, 1, 0, 1), a 90
    // degree turn about Y.
    return Normalize({c.x, c.y, c.z, 1.0f + d});
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
    float d = Mathf::Min(std::fabs(Dot(a, b)), 1.0f);
    // The same threshold as operator==, so unit quaternions that compare equal are exactly 0
    // apart, which RotateTowards tests for.
    return d > 0.999999f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Normalize(const Quaternion& q) {
    float mag = std::sqrt(Dot(q, q));
    if (mag < 1e-12f) return identity;
    return {q.x / mag, q.y / mag, q.z / mag, q.w / mag};
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    Quaternion end = b;
    float cosom = Dot(a, b);
    // Take the short way round.
    if (cosom < 0.0f) {
        cosom = -cosom;
        end = {-b.x, -b.y, -b.z, -b.w};
    }
    float k0, k1;
    if (cosom > 0.9995f) {
        // Nearly the same rotation: linear interpolation is accurate and avoids dividing by ~0.
        k0 = 1.0f - t;
        k1 = t;
    } else {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        // These weights give a constant turning speed. The sign flip keeps omega within 90 degrees
        // and the branch above takes the tiny angles, so sinom stays clear of zero.
        k0 = std::sin((1.0f - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    return Normalize({a.x * k0 + end.x * k1, a.y * k0 + end.y * k1, a.z * k0 + end.z * k1,
                      a.w * k0 + end.w * k1});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
    return LerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
    // A negative weight for b does the work of the sign flip in SlerpUnclamped.
    float sign = Dot(a, b) < 0.0f ? -1.0f : 1.0f;
    float k0 = 1.0f - t;
    float k1 = t * sign;
    return Normalize(
        {a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1, a.w * k0 + b.w * k1});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    // The step as a fraction of the whole turn: 30 of 120 degrees is t = 0.25. Min stops the turn
    // at `to`.
    return SlerpUnclamped(from, to, Mathf::Min(1.0f, maxDegreesDelta / angle));
}

}
