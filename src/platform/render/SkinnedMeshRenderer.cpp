/*
 * Draws a mesh deformed by a set of transforms that are looked up by name in the object tree.
 * FindBones fills and caches the bone list, UpdateSkin turns it into one matrix per bone in skin_,
 * and skinMatrices() hands skin_ to whoever draws. PrepareMesh refreshes skin_, so it has to run
 * before skinMatrices() is read for the current pose. An empty skin_ stands for rigid drawing
 * throughout.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/render/Skinning.h"

namespace engine {

namespace {

// Depth first and including the start itself, so with duplicate names the first one met on the way
// down wins.
Transform* FindBelow(Transform& t, const std::string& name) {
    if (t.gameObject()->name == name) return &t;
    for (Transform* child : t.children())
        if (Transform* found = FindBelow(*child, name)) return found;
    return nullptr;
}

// How far limbs reach beyond the rest pose's box, m.
constexpr float kPoseReach = 0.6f;

}

bool SkinnedMeshRenderer::FindBones() {
    const Mesh* m = sharedMesh.get();
    // The list is reused while mesh and bone count match. A failed search leaves bones_ empty, so
    // a mesh with bone names is searched again on the next call.
    if (m == bonesOf_ && bones_.size() == (m ? m->boneNames().size() : 0)) {
        for (const auto& b : bones_)
            if (!b) return false;
        return !bones_.empty();
    }
    bonesOf_ = m;
    bones_.clear();
    if (!m || !m->isSkinned() || static_cast<int>(m->bindposes().size()) > Skinning::kMaxBones)
        return false;
    Transform* root = rootBone ? rootBone.get() : transform();
    for (const std::string& name : m->boneNames()) {
        Transform* bone = FindBelow(*root, name);
        if (!bone) {
            bones_.clear();
            return false;
        }
        bones_.emplace_back(bone);
    }
    return true;
}

const std::vector<Ref<Transform>>& SkinnedMeshRenderer::bones() {
    FindBones();
    return bones_;
}

const std::vector<Matrix4x4>& SkinnedMeshRenderer::UpdateSkin() {
    skin_.clear();
    if (!FindBones()) return skin_;
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    const auto& bind = sharedMesh->bindposes();
    skin_.resize(bones_.size());
    // Read from right to left: rest pose to bone space, bone to world, world to renderer space.
    // With the renderer at the origin and a bone bound at y 1 now at 1.5, a vertex at y 1 goes to
    // 0, then to 1.5.
    for (size_t b = 0; b < bones_.size(); ++b)
        skin_[b] = toLocal * bones_[b]->localToWorldMatrix() * bind[b];
    return skin_;
}

std::vector<Vector3> SkinnedMeshRenderer::BakeWorldVertices() {
    std::vector<Vector3> out;
    const Mesh* m = sharedMesh.get();
    if (!m) return out;
    // With an empty skin SkinVertices returns the rest vertices, so a rigid mesh only gets the
    // world transform below.
    out = Skinning::SkinVertices(*m, UpdateSkin());
    const Matrix4x4 world = transform()->localToWorldMatrix();
    for (Vector3& v : out)
        v = world.MultiplyPoint3x4(v);
    return out;
}

Bounds SkinnedMeshRenderer::bounds() const {
    Bounds b = Renderer::bounds();
    if (sharedMesh && sharedMesh->isSkinned()) b.Expand(2.0f * kPoseReach);
    return b;
}

const Mesh* SkinnedMeshRenderer::PrepareMesh(const Camera& camera, Matrix4x4& localToWorld) {
    const Mesh* m = Renderer::PrepareMesh(camera, localToWorld);
    if (m) UpdateSkin();
    return m;
}

}
