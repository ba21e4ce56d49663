#pragma once

#include <memory>

#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace engine {

// A character's renderer (the rider): holds its own mesh with one submesh
// per material (body, body, helmet). The mesh is drawn whole at the object's
// pose; the rider's limbs are separate objects moved by the rider's
// inverse kinematics, so no bone deformation happens here.
class SkinnedMeshRenderer : public Renderer {
public:
    SkinnedMeshRenderer() = default;
    SkinnedMeshRenderer(const SkinnedMeshRenderer& other)
        : Renderer(other), sharedMesh(other.sharedMesh) {}

    AssetRef<Mesh> sharedMesh;

    static void Reflect(FieldList<SkinnedMeshRenderer>& f) {
        ReflectRenderer(f);
        f.Field("mesh", &SkinnedMeshRenderer::sharedMesh);
    }

protected:
    const Mesh* mesh() const override { return sharedMesh.get(); }
};

}
