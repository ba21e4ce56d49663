#pragma once

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMesh.h"

namespace engine {

// A collider made of a mesh's triangles. Static meshes (roads, terrain pieces,
// barriers) collide as their exact triangles; `convex` uses the mesh's convex
// hull, which is what a mesh on a Rigidbody always collides as.
class MeshCollider : public Collider {
public:
    AssetRef<CollisionMesh> sharedMesh;  // authored as "mesh"; assets/meshes/NAME.json
    bool convex = false;

    static void Reflect(FieldList<MeshCollider>& f);

protected:
    ShapeKind shapeKind() const override;
    std::uint64_t shapeKey() const override;
};

}
