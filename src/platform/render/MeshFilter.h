#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/render/Mesh.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws. Authored as
// "mesh": "NAME" (assets/meshes/NAME.json).
class MeshFilter : public Component {
public:
    MeshFilter() = default;
    MeshFilter(const MeshFilter& other) : Component(other), sharedMesh(other.sharedMesh) {}

    AssetRef<Mesh> sharedMesh;

    // This object's own copy of the mesh, made on first use, so changes stay
    // with this object. With no mesh yet, an empty one.
    Mesh* mesh();
    void SetMesh(std::shared_ptr<Mesh> mesh);
    void SetSharedMesh(std::shared_ptr<Mesh> mesh) {
        sharedMesh = AssetRef<Mesh>(std::move(mesh));
        owned_ = false;
    }

    static void Reflect(FieldList<MeshFilter>& f) { f.Field("mesh", &MeshFilter::sharedMesh); }

private:
    bool owned_ = false;
};

}
