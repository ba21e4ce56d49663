/*
 * Builds, combines, inverts and takes apart 4x4 transforms stored column by column in m, so
 * element (row, col) is m[col * 4 + row]. Vectors multiply on the right: columns 0 to 2 hold the
 * transformed axes and column 3 the translation. TRS is the common builder behind the translation,
 * rotation, scale and look-at helpers, while the projections write their elements directly.
 * WorldToCamera produces a view space looking down -Z, which is what Perspective and Ortho expect.
 */
#include "platform/math/Matrix4x4.h"

#include <cmath>

namespace engine {

Vector4 Matrix4x4::GetColumn(int col) const {
    assert(col >= 0 && col < 4);
    return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
}

// Elements of one row lie four floats apart, whereas a column is contiguous.
Vector4 Matrix4x4::GetRow(int row) const {
    assert(row >= 0 && row < 4);
    return {m[row], m[4 + row], m[8 + row], m[12 + row]};
}

void Matrix4x4::SetColumn(int col, const Vector4& v) {
    assert(col >= 0 && col < 4);
    for (int r = 0; r < 4; ++r)
        m[col * 4 + r] = v[r];
}

void Matrix4x4::SetRow(int row, const Vector4& v) {
    assert(row >= 0 && row < 4);
    for (int c = 0; c < 4; ++c)
        m[c * 4 + row] = v[c];
}

// Divides the matrix of cofactors, already transposed, by the determinant. This handles any
// invertible matrix, projections included, not just rigid transforms.
Matrix4x4 Matrix4x4::inverse() const {
    const float* a = m;
    float inv[16];
    // Cofactor expansion (column-major layout; the formulas are symmetric in the layout).
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] +
             a[9] * a[7] * a[14] + a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] -
             a[8] * a[7] * a[14] - a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] +
             a[8] * a[7] * a[13] + a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] -
              a[8] * a[6] * a[13] - a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] -
             a[9] * a[3] * a[14] - a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] +
             a[8] * a[3] * a[14] + a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] -
             a[8] * a[3] * a[13] - a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] +
              a[8] * a[2] * a[13] + a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] -
             a[4] * a[3] * a[14] - a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] +
              a[4] * a[3] * a[13] + a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] -
              a[4] * a[2] * a[13] - a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] -
             a[5] * a[3] * a[10] - a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] +
              a[8] * a[1] * a[6] - a[8] * a[2] * a[5];
    // The first row of inv times the first column of the source gives the determinant, so the
    // cofactors already computed are reused.
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    // A singular or overflowing matrix yields zero instead of infinities, and callers can test for
    // that. Only an exact 0 counts as singular, so a nearly singular matrix is still inverted,
    // with very large elements.
    if (det == 0.0f || !std::isfinite(det)) return zero;
    Matrix4x4 result;
    float invDet = 1.0f / det;
    for (int i = 0; i < 16; ++i)
        result.m[i] = inv[i] * invDet;
    return result;
}

Matrix4x4 Matrix4x4::transpose() const {
    Matrix4x4 t;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t.m[c * 4 + r] = m[r * 4 + c];
    return t;
}

float Matrix4x4::determinant() const {
    const Matrix4x4& a = *this;
    // Laplace expansion along the first row using 2x2 minors of the bottom two rows.
    float s0 = a(2, 0) * a(3, 1) - a(2, 1) * a(3, 0);
    float s1 = a(2, 0) * a(3, 2) - a(2, 2) * a(3, 0);
    float s2 = a(2, 0) * a(3, 3) - a(2, 3) * a(3, 0);
    float s3 = a(2, 1) * a(3, 2) - a(2, 2) * a(3, 1);
    float s4 = a(2, 1) * a(3, 3) - a(2, 3) * a(3, 1);
    float s5 = a(2, 2) * a(3, 3) - a(2, 3) * a(3, 2);
    // c0 to c3 are the 3x3 minors of the lower three rows, each leaving out the column of its
    // number; their signs alternate in the final sum.
    float c0 = a(1, 1) * s5 - a(1, 2) * s4 + a(1, 3) * s3;
    float c1 = a(1, 0) * s5 - a(1, 2) * s2 + a(1, 3) * s1;
    float c2 = a(1, 0) * s4 - a(1, 1) * s2 + a(1, 3) * s0;
    float c3 = a(1, 0) * s3 - a(1, 1) * s1 + a(1, 2) * s0;
    return a(0, 0) * c0 - a(0, 1) * c1 + a(0, 2) * c2 - a(0, 3) * c3;
}

Vector3 Matrix4x4::lossyScale() const {
    Vector3 s{GetColumn(0).xyz().magnitude(), GetColumn(1).xyz().magnitude(),
              GetColumn(2).xyz().magnitude()};
    Vector3 c0 = GetColumn(0).xyz(), c1 = GetColumn(1).xyz(), c2 = GetColumn(2).xyz();
    // A negative triple product means the axes are mirrored. Column lengths cannot tell which axis
    // was flipped, so the sign goes to x: a scale of (1, -2, 1) is reported as (-1, 2, 1), and two
    // flips cancel out.
    if (Vector3::Dot(Vector3::Cross(c0, c1), c2) < 0.0f) s.x = -s.x;
    return s;
}

Quaternion Matrix4x4::rotation() const {
    Vector3 s = lossyScale();
    // lossyScale only ever negates x, so y and z are plain lengths and dividing by them just
    // normalises. A collapsed axis falls back to its default direction instead of dividing by
    // zero.
    Vector3 u = s.y != 0.0f ? GetColumn(1).xyz() / s.y : Vector3::up;
    Vector3 f = s.z != 0.0f ? GetColumn(2).xyz() / s.z : Vector3::forward;
    // LookRotation rebuilds right from up and forward, which tolerates rounding and shear.
    return Quaternion::LookRotation(f, u);
}

bool Matrix4x4::isIdentity() const {
    // Goes through operator==, so the tolerance is whatever Vector4 comparison applies.
    return *this == identity;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
    Vector4 r = *this * Vector4{p, 1.0f};
    // Perspective divide: a result of (2, 4, 6) with w = 2 becomes (1, 2, 3). When w is 0 the
    // point has no finite position and the origin is returned.
    float w = r.w != 0.0f ? 1.0f / r.w : 0.0f;
    return {r.x * w, r.y * w, r.z * w};
}

Bounds Matrix4x4::MultiplyBounds(const Bounds& b) const {
    // The centre moves; the extents go through |M|.
    Bounds out;
    // Uses the affine product, so a projection's bottom row is ignored here.
    out.center = MultiplyPoint3x4(b.center);
    // Absolute values take the worst corner for each axis. A unit-extent box turned 45 degrees
    // about z gets x and y extents of about 1.414, so the result encloses the box but can be
    // larger than needed.
    for (int row = 0; row < 3; ++row)
        out.extents[row] = std::fabs((*this)(row, 0)) * b.extents.x +
                           std::fabs((*this)(row, 1)) * b.extents.y +
                           std::fabs((*this)(row, 2)) * b.extents.z;
    return out;
}

// Skips the bottom row and the divide, so it matches MultiplyPoint only when that row is (0, 0, 0,
// 1).
Vector3 Matrix4x4::MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
}

// Leaves out column 3, so translation does not affect directions.
Vector3 Matrix4x4::MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z, m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
}

// The right operand acts first: (A * B) * v equals A * (B * v). The product is built in a separate
// matrix because both operands are read throughout.
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
    Matrix4x4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += m[k * 4 + row] * o.m[c * 4 + k];
            r.m[c * 4 + row] = sum;
        }
    return r;
}

// With w = 1 the translation column is added in full; with w = 0 it drops out.
Vector4 Matrix4x4::operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
}

bool Matrix4x4::operator==(const Matrix4x4& o) const {
    for (int c = 0; c < 4; ++c)
        if (GetColumn(c) != o.GetColumn(c)) return false;
    return true;
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
    // An unnormalised quaternion could otherwise add its own scaling to the axes.
    Quaternion q = Quaternion::Normalize(rotation);
    // Rotating a unit axis and then stretching it gives one column, so the finished matrix scales
    // first, then rotates, then translates.
    Vector3 r = q * Vector3::right * scale.x;
    Vector3 u = q * Vector3::up * scale.y;
    Vector3 f = q * Vector3::forward * scale.z;
    return {Vector4{r, 0.0f}, Vector4{u, 0.0f}, Vector4{f, 0.0f}, Vector4{position, 1.0f}};
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
    return TRS(offset, Quaternion::identity, Vector3::one);
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
    return TRS(Vector3::zero, rotation, Vector3::one);
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
    return TRS(Vector3::zero, Quaternion::identity, scale);
}

Matrix4x4 Matrix4x4::Perspective(float fov, float aspect, float zNear, float zFar) {
    // fov is the full vertical angle in degrees: 90 gives tan(45) = 1 and f = 1, and an aspect of
    // 2 then halves the x factor.
    float f = 1.0f / std::tan(fov * Mathf::Deg2Rad * 0.5f);
    float depth = zNear - zFar;
    // Only five elements are written below; the projection relies on the others being zero.
    Matrix4x4 p;
    p(0, 0) = f / aspect;
    p(1, 1) = f;
    // Maps view depth to -1..1 after the divide. With zNear 1 and zFar 3 the two elements are -2
    // and -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 = 1.
    p(2, 2) = (zFar + zNear) / depth;
    p(2, 3) = 2.0f * zFar * zNear / depth;
    // Makes w equal to -z, the distance in front of a camera looking down -Z.
    p(3, 2) = -1.0f;
    return p;
}

Matrix4x4 Matrix4x4::Ortho(float left, float right, float bottom, float top, float zNear,
                           float zFar) {
    // Starting from identity keeps the bottom row at (0, 0, 0, 1), so w stays 1 and depth causes
    // no shrinking.
    Matrix4x4 p = identity;
    // Scale and shift together map each range to -1..1: left 0 and right 800 give 0.0025 and -1,
    // so x = 800 lands on 1. Opposite planes must differ, or the divisions fail.
    p(0, 0) = 2.0f / (right - left);
    p(1, 1) = 2.0f / (top - bottom);
    p(2, 2) = -2.0f / (zFar - zNear);
    p(0, 3) = -(right + left) / (right - left);
    p(1, 3) = -(top + bottom) / (top - bottom);
    p(2, 3) = -(zFar + zNear) / (zFar - zNear);
    return p;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& from, const Vector3& to, const Vector3& up) {
    // Places an object at from with its forward axis towards to. This is a local-to-world
    // transform; the view matrix comes from WorldToCamera.
    return TRS(from, Quaternion::LookRotation(to - from, up), Vector3::one);
}

Matrix4x4 Matrix4x4::WorldToCamera(const Vector3& position, const Quaternion& rotation) {
    // The inverse of a rigid transform is its transposed rotation and the rotated-back
    // position; the last row of the rotation flips to look down -Z.
    Quaternion inv = Quaternion::Inverse(Quaternion::Normalize(rotation));
    Matrix4x4 v = TRS(Vector3::zero, inv, Vector3::one);
    // Rotating the negated position back makes the camera's own location map to the origin.
    Vector3 t = inv * -position;
    v.SetColumn(3, Vector4{t, 1.0f});
    // The flip must follow SetColumn so that the translation's z changes sign as well. For an
    // unrotated camera at z = 5, a point at z = 8 gives 8 - 5 = 3, then -3, which is in front of
    // it.
    for (int c = 0; c < 4; ++c)
        v(2, c) = -v(2, c);
    return v;
}

}
