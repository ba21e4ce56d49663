#pragma once

#include "platform/math/Matrix4x4.h"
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
    // Reflection texture edge in pixels by quality 0 Low, 1 Medium, 2 High
    // (out-of-range levels clamp).
    static int TextureSize(int quality);
};

}
