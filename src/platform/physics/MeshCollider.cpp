/*
 * Tells the shape code which kind of shape a mesh collider needs and gives it a key for noticing
 * changes.
 */
#include "platform/physics/MeshCollider.h"

namespace engine {

void MeshCollider::Reflect(FieldList<MeshCollider>& f) {
    ReflectCommon(f);
    f.Field("mesh", &MeshCollider::sharedMesh);
    f.Field("convex", &MeshCollider::convex);
}

Collider::ShapeKind MeshCollider::shapeKind() const {
    return convex ? ShapeKind::ConvexMesh : ShapeKind::TriangleMesh;
}

std::uint64_t MeshCollider::shapeKey() const {
    const CollisionMesh* mesh = sharedMesh.get();
    // 8 vertices and 12 entries in triangles give 8 * 7919 + 12 = 63364.
    return Hash({convex ? 1.0f : 0.0f}, mesh,
                mesh ? static_cast<int>(mesh->vertices.size() * 7919 + mesh->triangles.size()) : 0);
}

}
