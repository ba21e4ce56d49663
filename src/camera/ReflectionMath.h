#pragma once

#include "platform/math/Bounds.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace leanline {

// The geometry of a planar reflection, apart from cameras and drawing.
// Planes are (a, b, c, d) with a·x + b·y + c·z + d = 0 on the plane.
class ReflectionMath {
public:
    // The mirror about `plane` (its normal of unit length).
    static engine::Matrix4x4 ReflectionMatrix(const engine::Vector4& plane);
    // The plane through `point` with `normal`, in the space `worldToCamera`
    // leads to, pushed `clipOffset` along the normal; `sideSign` -1 turns it.
    static engine::Vector4 CameraSpacePlane(const engine::Matrix4x4& worldToCamera,
                                            const engine::Vector3& point,
                                            const engine::Vector3& normal, float clipOffset,
                                            float sideSign = 1.0f);
    // The part of the view that `box` covers through `viewProjection`, in
    // viewport fractions (0..1 from the bottom left), clipped to the view;
    // width 0 when the box lies wholly behind the eye.
    static engine::Rect ViewportRect(const engine::Matrix4x4& viewProjection,
                                     const engine::Bounds& box);
    // `viewport` (fractions, inside 0..1, not empty) stretched over the whole
    // clip space: with it in front of a projection, a camera drawing into
    // that part of its target puts every point where the full view would.
    static engine::Matrix4x4 ViewportCrop(const engine::Rect& viewport);
    // Reflection texture edge in pixels by quality 0 Low, 1 Medium, 2 High
    // (out-of-range levels clamp).
    static int TextureSize(int quality);
};

}
