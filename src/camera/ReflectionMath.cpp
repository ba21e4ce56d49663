/*
 * Holds the matrix and rectangle arithmetic behind planar reflections. The functions keep no
 * state: one mirrors space about a plane, one moves a plane into camera space, and the others find
 * the part of the view a box covers, build the projection crop for it and pick a texture size.
 */
#include "camera/ReflectionMath.h"

#include <algorithm>

namespace leanline {

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Takes the plane as n.x + w = 0 and needs a normal of unit length, or the result is no true
// reflection. For the plane y = 2, given as (0, 1, 0, -2), a point at y 5 goes to -5 + 4 = -1.
Matrix4x4 ReflectionMath::ReflectionMatrix(const Vector4& p) {
    Matrix4x4 r = Matrix4x4::identity;
    const float n[3] = {p.x, p.y, p.z};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col)
            r(row, col) = (row == col ? 1.0f : 0.0f) - 2.0f * n[row] * n[col];
        r(row, 3) = -2.0f * p.w * n[row];
    }
    return r;
}

Vector4 ReflectionMath::CameraSpacePlane(const Matrix4x4& worldToCamera, const Vector3& point,
                                         const Vector3& normal, float clipOffset, float sideSign) {
    const Vector3 offsetPoint = point + normal * clipOffset;
    const Vector3 p = worldToCamera.MultiplyPoint(offsetPoint);
    const Vector3 n = worldToCamera.MultiplyVector(normal).normalized() * sideSign;
    // The last component makes the plane equation zero at the offset point; sideSign chooses which
    // side counts as positive.
    return {n.x, n.y, n.z, -Vector3::Dot(p, n)};
}

engine::Rect ReflectionMath::ViewportRect(const Matrix4x4& viewProjection,
                                          const engine::Bounds& box) {
    // Corners in clip space; edges that cross the eye's plane are cut where
    // they reach a hair in front of it, so the rest projects (far off the
    // view where the box passes beside the eye) and the clamp keeps it.
    constexpr float kFront = 1e-4f;
    Vector4 corners[8];
    for (int i = 0; i < 8; ++i) {
        const Vector3 c = box.center + Vector3((i & 1) ? box.extents.x : -box.extents.x,
                                               (i & 2) ? box.extents.y : -box.extents.y,
                                               (i & 4) ? box.extents.z : -box.extents.z);
        corners[i] = viewProjection * Vector4(c.x, c.y, c.z, 1.0f);
    }
    // The bounds start inside out, so a box with no part in front of the eye leaves them crossed
    // and gives the empty rect below.
    float x0 = 1.0f, y0 = 1.0f, x1 = -1.0f, y1 = -1.0f;
    auto add = [&](const Vector4& c) {
        const float x = std::clamp(c.x / c.w, -1.0f, 1.0f), y = std::clamp(c.y / c.w, -1.0f, 1.0f);
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    };
    for (int i = 0; i < 8; ++i) {
        if (corners[i].w > kFront) add(corners[i]);
        // Setting one clear bit of i steps to a neighbouring corner, which visits each of the 12
        // edges once.
        for (int axis = 1; axis < 8; axis <<= 1) {
            const int j = i | axis;
            if (j == i) continue;
            const Vector4 &a = corners[i], &b = corners[j];
            if ((a.w > kFront) == (b.w > kFront)) continue;
            // For w of -1 and 1, t is about 0.50005, where w equals kFront. The division in add is
            // therefore never by zero or a negative number.
            const float t = (kFront - a.w) / (b.w - a.w);
            add(a + (b - a) * t);
        }
    }
    if (x1 < x0 || y1 < y0) return {};
    return engine::Rect::MinMaxRect(0.5f * (x0 + 1.0f), 0.5f * (y0 + 1.0f), 0.5f * (x1 + 1.0f),
                                    0.5f * (y1 + 1.0f));
}

// Needs a viewport of non-zero size. For x from 0.25 to 0.5 the scale is 4 and the shift 1, so
// -0.5 goes to -1 and 0 to 1. The shift sits in the w column so that it survives the perspective
// divide.
Matrix4x4 ReflectionMath::ViewportCrop(const engine::Rect& viewport) {
    // Clip x from [2 xMin - 1, 2 xMax - 1] (times w) to [-1, 1], and y alike.
    Matrix4x4 m = Matrix4x4::identity;
    m(0, 0) = 1.0f / viewport.width;
    m(0, 3) = (1.0f - viewport.xMin() - viewport.xMax()) / viewport.width;
    m(1, 1) = 1.0f / viewport.height;
    m(1, 3) = (1.0f - viewport.yMin() - viewport.yMax()) / viewport.height;
    return m;
}

// Levels outside 0 to 2 take the nearest size: -1 gives 256 and 5 gives 1024.
int ReflectionMath::TextureSize(int quality) {
    static constexpr int kSizes[3] = {256, 512, 1024};
    return kSizes[std::clamp(quality, 0, 2)];
}

}
