#pragma once

#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Vector2.h"

namespace engine::ui {

// A 2D affine map (rotation, scale, translation) for the UI: from a rectangle's
// local space to its parent's, and composed down to screen pixels (y up).
//   x' = a x + c y + tx,  y' = b x + d y + ty
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine2D Translation(const Vector2& t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine2D Scale(const Vector2& s) { return {s.x, 0, 0, s.y, 0, 0}; }
    // Counter-clockwise for positive degrees (y up).
    static Affine2D Rotation(float degrees) {
        float r = degrees * Mathf::Deg2Rad;
        float cs = std::cos(r), sn = std::sin(r);
        return {cs, sn, -sn, cs, 0, 0};
    }

    Vector2 Apply(const Vector2& p) const {
        return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
    }
    Vector2 ApplyVector(const Vector2& v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    float determinant() const { return a * d - b * c; }
    bool invertible() const { return std::abs(determinant()) > 1e-12f; }
    Affine2D Inverse() const {
        float det = determinant();
        float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
    }
    // (this * o)(p) = this(o(p)).
    Affine2D operator*(const Affine2D& o) const {
        return {a * o.a + c * o.b, b * o.a + d * o.b,        a * o.c + c * o.d,
                b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
    }
};

}
