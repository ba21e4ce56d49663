#pragma once

#include <vector>

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"
#include "platform/render/BoneWeight.h"

namespace engine {

class Mesh;

// Linear blend skinning on the CPU, the same sum the GL backend's skinned
// vertex shader does: a vertex moves by each of its (up to four) bones'
// skinning matrix (mesh space at rest to mesh space now) in proportion to
// the bone's weight. Headless tests and the null device check poses with it.
struct Skinning {
    // At most this many bones move one mesh (the shader's uniform array).
    static constexpr int kMaxBones = 32;

    static Vector3 SkinPoint(const Vector3& point, const BoneWeight& weight,
                             const std::vector<Matrix4x4>& skin);
    // Every vertex of a skinned mesh; the mesh's own vertices when it has no
    // skin or `skin` has fewer matrices than the mesh has bones.
    static std::vector<Vector3> SkinVertices(const Mesh& mesh, const std::vector<Matrix4x4>& skin);
};

}
