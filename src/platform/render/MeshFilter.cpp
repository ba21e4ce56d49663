/*
 * Gives an object a mesh of its own on demand: the first request clones the shared mesh or makes
 * an empty one, and later requests return the same one.
 */
#include "platform/render/MeshFilter.h"

namespace engine {

Mesh* MeshFilter::mesh() {
    if (!sharedMesh) {
        sharedMesh = AssetRef<Mesh>(std::make_shared<Mesh>());
        owned_ = true;
    } else if (!owned_) {
        auto copy = std::make_shared<Mesh>(*sharedMesh);
        copy->name = sharedMesh->name + " Instance";
        sharedMesh = AssetRef<Mesh>(std::move(copy));
        owned_ = true;
    }
    return sharedMesh.get();
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> mesh) {
    sharedMesh = AssetRef<Mesh>(std::move(mesh));
    owned_ = true;
}

}
