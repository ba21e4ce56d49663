#pragma once

#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/data/Assets.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

// A character's renderer (the rider): its mesh, one submesh per material
// (body, body, helmet), deformed by bones. The mesh names its bones; they are
// found by name below `rootBone` (the renderer's own object when unset). Each
// draw, every bone's skinning matrix takes the mesh's rest pose to the bone's
// current pose in the renderer's space; the GL backend sums them per vertex
// on the GPU, the null device and tests with `Skinning`. A mesh without a
// skin, or whose bones are not all found, is drawn rigidly.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
        : Renderer(other), sharedMesh(other.sharedMesh), rootBone(other.rootBone) {}

    AssetRef<Mesh> sharedMesh;
    Ref<Transform> rootBone;

    static void Reflect(FieldList<SkinnedMeshRenderer>& f) {
        ReflectRenderer(f);
        f.Field("mesh", &SkinnedMeshRenderer::sharedMesh);
        f.Field("rootBone", &SkinnedMeshRenderer::rootBone);
    }

    // The bones by the mesh's bone order; empty until found.
    const std::vector<Ref<Transform>>& bones();
    // The skinning matrices of the current pose (renderer space), one per
    // bone; empty when drawn rigidly.
    const std::vector<Matrix4x4>& UpdateSkin();
    // The mesh's vertices in world space as the current pose deforms them.
    std::vector<Vector3> BakeWorldVertices();

    Bounds bounds() const override;
    const Mesh* PrepareMesh(const Camera& camera, Matrix4x4& localToWorld) override;
    const std::vector<Matrix4x4>* skinMatrices() const override {
        return skin_.empty() ? nullptr : &skin_;
    }

protected:
    const Mesh* mesh() const override { return sharedMesh.get(); }

private:
    bool FindBones();

    std::vector<Ref<Transform>> bones_;
    const Mesh* bonesOf_ = nullptr;  // the mesh the bones were found for
    std::vector<Matrix4x4> skin_;
};

}
