#pragma once

#include <cassert>

#include "platform/math/Bounds.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {

// A 4x4 matrix stored column-major (m[col * 4 + row]) so that data() can go to GL as it is.
// Points are column vectors: M * p, and A * B applies B first.
struct Matrix4x4 {
    float m[16] = {};

    constexpr Matrix4x4() = default;
    // From four columns.
    constexpr Matrix4x4(const Vector4& c0, const Vector4& c1, const Vector4& c2, const Vector4& c3)
        : m{c0.x, c0.y, c0.z, c0.w, c1.x, c1.y, c1.z, c1.w,
            c2.x, c2.y, c2.z, c2.w, c3.x, c3.y, c3.z, c3.w} {}

    static const Matrix4x4 identity;
    static const Matrix4x4 zero;

    float& operator()(int row, int col) {
        assert(row >= 0 && row < 4 && col >= 0 && col < 4);
        return m[col * 4 + row];
    }
    constexpr float operator()(int row, int col) const { return m[col * 4 + row]; }
    // Element by column-major index.
    float& operator[](int index) {
        assert(index >= 0 && index < 16);
        return m[index];
    }
    constexpr float operator[](int index) const { return m[index]; }

    const float* data() const { return m; }
    float* data() { return m; }

    Vector4 GetColumn(int col) const;
    Vector4 GetRow(int row) const;
    void SetColumn(int col, const Vector4& v);
    void SetRow(int row, const Vector4& v);

    // The general inverse; a singular matrix gives zero.
    Matrix4x4 inverse() const;
    Matrix4x4 transpose() const;
    float determinant() const;
    // Rotation part, with any scale divided out.
    Quaternion rotation() const;
    // Lengths of the first three columns; x is negative when the matrix mirrors.
    Vector3 lossyScale() const;
    Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }
    bool isIdentity() const;

    // Full transform with the divide by w (projection matrices).
    Vector3 MultiplyPoint(const Vector3& p) const;
    // Affine transform, ignoring the bottom row.
    Vector3 MultiplyPoint3x4(const Vector3& p) const;
    // Direction: rotation and scale only.
    Vector3 MultiplyVector(const Vector3& v) const;
    // The axis-aligned box around the affinely transformed box.
    Bounds MultiplyBounds(const Bounds& b) const;

    Matrix4x4 operator*(const Matrix4x4& o) const;
    Vector4 operator*(const Vector4& v) const;
    bool operator==(const Matrix4x4& o) const;
    bool operator!=(const Matrix4x4& o) const { return !(*this == o); }

    // Translation, then rotation, then scale applied to a point in that order from the right:
    // TRS(p, r, s) * v == p + r * (s * v).
    static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
    static Matrix4x4 Translate(const Vector3& offset);
    static Matrix4x4 Rotate(const Quaternion& rotation);
    static Matrix4x4 Scale(const Vector3& scale);
    // OpenGL projection: camera space looks down -Z, clip z runs -1 (near) to 1 (far).
    // fov is the vertical field of view in degrees; aspect is width / height.
    static Matrix4x4 Perspective(float fov, float aspect, float zNear, float zFar);
    static Matrix4x4 Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar);
    // Object-to-world matrix of an object at `from` whose forward (+Z) points at `to`.
    static Matrix4x4 LookAt(const Vector3& from, const Vector3& to, const Vector3& up);
    // World-to-camera matrix of a camera at `position` with `rotation`: camera space has +X
    // right, +Y up and looks down -Z, i.e. Scale(1, 1, -1) * inverse(TRS(position, rotation, 1)).
    static Matrix4x4 WorldToCamera(const Vector3& position, const Quaternion& rotation);
};

inline constexpr Matrix4x4 Matrix4x4::identity{
    Vector4{1.0f, 0.0f, 0.0f, 0.0f}, Vector4{0.0f, 1.0f, 0.0f, 0.0f},
    Vector4{0.0f, 0.0f, 1.0f, 0.0f}, Vector4{0.0f, 0.0f, 0.0f, 1.0f}};
inline constexpr Matrix4x4 Matrix4x4::zero{};

}
