/*
 * Builds the Bullet shape of a collider and works out where that shape sits. BuildShape bakes the
 * object's scale into the shape and stores the shape, its vertex and index buffers and its centre
 * offset in the ColliderState. The pose functions read that offset, so BuildShape has to run
 * before them. For a collider on a body, ComputeLocalPose then stores a pose relative to the
 * body's object, and ChildTransform shifts it to the centre of mass.
 */
#include "platform/physics/PhysicsShapes.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/TriangleRayGrid.h"

namespace engine::detail {

namespace {

// Problems reported once per collider.
enum ColliderProblem : std::uint32_t {
    kNoShape = 1,
    kMeshOnBody = 2,
};

// Used for sizes, so a mirrored (negative) scale still gives positive extents; the centre offsets
// keep the signed scale.
Vector3 Abs(const Vector3& v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

}

// Every early return leaves `shape` null and `hasShape` false, so test `hasShape` before using the
// result.
void PhysicsShapes::BuildShape(ColliderState& c) {
    Collider& col = *c.collider;
    c.rayGrid.reset();
    // The old shape goes before the mesh interface and the buffers, because Bullet's mesh and
    // height field shapes point into them instead of copying.
    c.shape.reset();
    c.innerShape.reset();
    c.meshInterface.reset();
    c.vertices.clear();
    c.indices.clear();
    c.hasShape = false;
    // Key and scale are stored before any early return, so a collider that ends up without a shape
    // still records what it was tried with.
    c.key = col.shapeKey();
    c.scale = col.transform()->lossyScale();
    c.shapeOffset = Vector3::zero;
    Vector3 scale = Abs(c.scale);
    float maxScale = std::max({scale.x, scale.y, scale.z});
    const std::string path = col.gameObject()->path();
    btCollisionShape* shape = nullptr;
    switch (col.shapeKind()) {
        case Collider::ShapeKind::None:
            return;
        case Collider::ShapeKind::Box: {
            auto& box = static_cast<BoxCollider&>(col);
            // Bullet takes half extents: size (2, -4, 1) at scale (1, 2, -3) gives (2, 8, 3),
            // halved to (1, 4, 1.5).
            Vector3 half = Vector3::Scale(Abs(box.size), scale) * 0.5f;
            half = Vector3::Max(half, Vector3(1e-4f, 1e-4f, 1e-4f));
            shape = new btBoxShape(ToBt(half));
            // The signed scale moves the centre to the other side on a mirrored axis. The offset
            // is still unrotated; the pose functions turn it.
            c.shapeOffset = Vector3::Scale(box.center, c.scale);
            break;
        }
        case Collider::ShapeKind::Sphere: {
            auto& sphere = static_cast<SphereCollider&>(col);
            if (sphere.radius < 0.0f)
                col.ReportOnce(kNoShape,
                               "SphereCollider on " + path + " has a negative radius; using 0");
            // A sphere cannot become an ellipsoid, so the largest axis scale wins: radius 0.5 at
            // scale (1, 2, 3) becomes 1.5.
            float r = std::max(sphere.radius, 0.0f) * maxScale;
            shape = new btSphereShape(std::max(r, 1e-4f));
            c.shapeOffset = Vector3::Scale(sphere.center, c.scale);
            break;
        }
        case Collider::ShapeKind::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(col);
            // Keeps `direction` a valid index into `scale`; 7 is read as 2, the Z axis.
            int axis = std::clamp(cap.direction, 0, 2);
            if (cap.radius < 0.0f || cap.height < 0.0f)
                col.ReportOnce(kNoShape,
                               "CapsuleCollider on " + path + " has a negative size; using 0");
            float axisScale = scale[axis];
            // The larger scale of the two axes across the capsule; for axis 1 these are axes 2 and
            // 0.
            float radiusScale = std::max(scale[(axis + 1) % 3], scale[(axis + 2) % 3]);
            float r = std::max(std::max(cap.radius, 0.0f) * radiusScale, 1e-4f);
            // Bullet's height runs between the centres of the two caps, so both radii come off:
            // height 2 with radius 0.5 leaves 1. Height 0.6 would leave -0.4, which becomes 0, a
            // plain sphere.
            float h = std::max(std::max(cap.height, 0.0f) * axisScale - 2.0f * r, 0.0f);
            if (axis == 0)
                shape = new btCapsuleShapeX(r, h);
            else if (axis == 1)
                shape = new btCapsuleShape(r, h);
            else
                shape = new btCapsuleShapeZ(r, h);
            c.shapeOffset = Vector3::Scale(cap.center, c.scale);
            break;
        }
        case Collider::ShapeKind::ConvexMesh:
        case Collider::ShapeKind::TriangleMesh: {
            auto& meshCol = static_cast<MeshCollider&>(col);
            const CollisionMesh* mesh = meshCol.sharedMesh.get();
            // A missing mesh and a failed validation share one path; an empty text means the mesh
            // can be used.
            std::string problem = mesh ? mesh->Validate() : "no mesh";
            if (!problem.empty()) {
                col.ReportOnce(kNoShape, "MeshCollider on " + path + " is ignored: " + problem);
                return;
            }
            bool convex = col.shapeKind() == Collider::ShapeKind::ConvexMesh;
            // Bullet's BVH triangle mesh is meant for objects that do not move, so a mesh on a
            // body falls back to a hull.
            if (!convex && c.body) {
                col.ReportOnce(kMeshOnBody, "MeshCollider on " + path +
                                                " belongs to a Rigidbody; it collides as its "
                                                "convex hull");
                convex = true;
            }
            // Scale goes into the vertices themselves, three floats each, so the shape needs no
            // local scaling and the offset stays zero.
            for (const Vector3& v : mesh->vertices) {
                Vector3 s = Vector3::Scale(v, c.scale);
                c.vertices.insert(c.vertices.end(), {s.x, s.y, s.z});
            }
            if (convex) {
                auto* hull = new btConvexHullShape();
                // Passing false puts off the bounding box until every point is in; recalcLocalAabb
                // then computes it once.
                for (std::size_t i = 0; i + 2 < c.vertices.size(); i += 3)
                    hull->addPoint(btVector3(c.vertices[i], c.vertices[i + 1], c.vertices[i + 2]),
                                   false);
                hull->recalcLocalAabb();
                hull->optimizeConvexHull();
                shape = hull;
            } else {
                // Bullet reads these arrays in place, so neither may be resized or reallocated
                // while the shape lives.
                c.indices = mesh->triangles;
                c.meshInterface = std::make_unique<btTriangleIndexVertexArray>(
                    static_cast<int>(c.indices.size() / 3), c.indices.data(),
                    static_cast<int>(3 * sizeof(int)), static_cast<int>(c.vertices.size() / 3),
                    c.vertices.data(), static_cast<int>(3 * sizeof(float)));
                // The box of the vertices the triangles use, found here in one
                // pass: the shape would otherwise find it by six support
                // searches over every triangle (the same box, so the same tree).
                btVector3 low(BT_LARGE_FLOAT, BT_LARGE_FLOAT, BT_LARGE_FLOAT);
                // An inside-out box, so the first vertex sets both corners. With no triangles it
                // would stay inside out, hence the empty check before it is handed over.
                btVector3 high = -low;
                for (int index : c.indices) {
                    const float* v = &c.vertices[static_cast<std::size_t>(index) * 3];
                    const btVector3 p(v[0], v[1], v[2]);
                    low.setMin(p);
                    high.setMax(p);
                }
                if (!c.indices.empty()) c.meshInterface->setPremadeAabb(low, high);
                // The constructor takes its bounds from the mesh interface, so the premade box
                // must be set before this line.
                auto* meshShape = new btBvhTriangleMeshShape(c.meshInterface.get(), true);
                auto grid = std::make_shared<TriangleRayGrid>(c.vertices, c.indices);
                if (const btOptimizedBvh* tree = meshShape->getOptimizedBvh())
                    grid->SetOrder(*tree);
                c.rayGrid = std::move(grid);
                shape = meshShape;
            }
            break;
        }
        case Collider::ShapeKind::HeightField: {
            auto& terrain = static_cast<TerrainCollider&>(col);
            const TerrainData* data = terrain.terrainData.get();
            if (!data) {
                col.ReportOnce(kNoShape, "TerrainCollider on " + path + " has no terrain data");
                return;
            }
            int res = data->heightmapResolution();
            Vector3 size = data->size();
            c.vertices.resize(static_cast<std::size_t>(res) * res);
            float lo = 1e30f, hi = -1e30f;
            for (std::size_t i = 0; i < c.vertices.size(); ++i) {
                // Heights are scaled here, which is why the vertical local scaling below is 1.
                c.vertices[i] = data->heights()[i] * size.y;
                lo = std::min(lo, c.vertices[i]);
                hi = std::max(hi, c.vertices[i]);
            }
            auto* field =
                new btHeightfieldTerrainShape(res, res, c.vertices.data(), lo, hi, 1, false);
            // `res` samples span `res - 1` cells: 5 samples over a size of 8 are 2 apart. The
            // object's own scale is not applied to terrain.
            field->setLocalScaling(btVector3(size.x / (res - 1), 1.0f, size.z / (res - 1)));
            shape = field;
            // Bullet centres a height field on its box.
            c.shapeOffset = Vector3(size.x * 0.5f, (lo + hi) * 0.5f, size.z * 0.5f);
            break;
        }
    }
    c.shape.reset(shape);
    // Leads from a Bullet shape back to its ColliderState, which therefore must not move in memory
    // while the shape exists.
    c.shape->setUserPointer(&c);
    c.hasShape = true;
}

// A height field ignores its object's rotation and takes only the position.
btTransform PhysicsShapes::ShapeWorldPose(const ColliderState& c) {
    const Transform* t = c.collider->transform();
    Quaternion r = c.collider->shapeKind() == Collider::ShapeKind::HeightField
                       ? Quaternion::identity
                       : t->rotation();
    return btTransform(ToBt(r), ToBt(t->position() + r * c.shapeOffset));
}

// Needs `c.body` set. With an unrotated body at (10, 0, 0), a collider at (12, 1, 0) and an offset
// of (0, 0.5, 0), the local position is (2, 1.5, 0).
void PhysicsShapes::ComputeLocalPose(ColliderState& c) {
    const Transform* bt = c.body->rb->transform();
    const Transform* t = c.collider->transform();
    Quaternion inv = Quaternion::Inverse(bt->rotation());
    c.localRotation = inv * t->rotation();
    c.localPosition = inv * (t->position() - bt->position()) + c.localRotation * c.shapeOffset;
}

// A Bullet body's origin is its centre of mass, so the child poses must be set again whenever that
// centre changes.
btTransform PhysicsShapes::ChildTransform(const BodyState& b, const ColliderState& c) {
    return btTransform(ToBt(c.localRotation), ToBt(c.localPosition - b.centerOfMass));
}

}
