/*
 * Builds a world-to-clip matrix from the projector's pose and lens fields, computed afresh on each
 * call.
 */
#include "platform/render/Projector.h"

#include <algorithm>

#include "platform/core/Transform.h"

namespace engine {

Matrix4x4 Projector::viewProjectionMatrix() const {
    float n = std::max(nearClipPlane, 1e-3f);
    // Keeps far beyond near: near 5 with far 2 gives far 5.001.
    float f = std::max(farClipPlane, n + 1e-3f);
    float aspect = aspectRatio > 1e-4f ? aspectRatio : 1.0f;
    Matrix4x4 proj =
        orthographic ? Matrix4x4::Ortho(-orthographicSize * aspect, orthographicSize * aspect,
                                        -orthographicSize, orthographicSize, n, f)
                     : Matrix4x4::Perspective(std::clamp(fieldOfView, 1e-3f, 179.0f), aspect, n, f);
    // Applied right to left: world to the projector's view, then to clip space.
    return proj * Matrix4x4::WorldToCamera(transform()->position(), transform()->rotation());
}

}
