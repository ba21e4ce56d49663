#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

// Draws one mesh at many places, each a copy turned about its upright and
// scaled, in one instanced draw per material: a forest of trees, a row of
// cones, a town of houses cost a few draw calls. The places are in the
// object's frame; the whole set is seen or culled as one box.
class InstancedMeshRenderer : public Renderer {
public:
    // Values per place in `placements`: x, y, z (m), yaw (degrees), scale.
    static constexpr int kValuesPerPlace = 5;

    AssetRef<Mesh> sharedMesh;
    std::vector<float> placements;

    static void Reflect(FieldList<InstancedMeshRenderer>& f) {
        ReflectRenderer(f);
        f.Field("mesh", &InstancedMeshRenderer::sharedMesh);
        f.Field("placements", &InstancedMeshRenderer::placements);
    }

    int placeCount() const { return static_cast<int>(placements.size()) / kValuesPerPlace; }

    Bounds bounds() const override;
    const Mesh* PrepareMesh(const Camera& camera, Matrix4x4& localToWorld) override;
    const std::vector<Matrix4x4>* instances(std::uint64_t* version) const override;

protected:
    const Mesh* mesh() const override { return sharedMesh.get(); }

private:
    // The matrices and their box, made again when the object moves or the
    // places change.
    void Refresh() const;

    mutable std::vector<Matrix4x4> matrices_;
    mutable Bounds bounds_;
    mutable Matrix4x4 builtFor_;
    mutable std::vector<float> builtFrom_;
    mutable const Mesh* builtMesh_ = nullptr;
    mutable std::uint64_t version_ = 0;
};

}
