#pragma once

// Ray queries. Internal to src/platform/physics.

#include <cstdint>
#include <vector>

#include <BulletCollision/BroadphaseCollision/btDbvt.h>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RaycastHit.h"

namespace engine::detail {

// Rays against the world's broadphase, filtered by layer, triggers and an
// ignored body. Boxes and spheres are cut exactly (Bullet's convex casts can
// miss large boxes); other shapes go to Bullet's own ray test. A ray starting
// inside a solid does not hit it.
//
// Rays walk a tree of their own, of the solid objects only (triggers are
// never hit; a track's trigger zones would crowd the world's tree), whose
// boxes follow the world's after each step.
class PhysicsQueries {
public:
    PhysicsQueries(btCollisionWorld& world, btBroadphaseInterface& broadphase);
    ~PhysicsQueries();
    PhysicsQueries(const PhysicsQueries&) = delete;
    PhysicsQueries& operator=(const PhysicsQueries&) = delete;

    // Brings the ray tree up to date: rebuilt when objects joined or left the
    // world (`worldVersion` changed), boxes refitted after a step (`step`
    // changed).
    void Sync(std::uint64_t worldVersion, std::int64_t step);

    // Hits nearest first into `out`; `only` limits the ray to one collider
    // (its triggers included), `all` keeps the nearest hit of every collider.
    // The structure must be resolved first.
    bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
             const BodyState* ignore, const ColliderState* only, bool all,
             std::vector<RaycastHit>& out);

    // A hit as the ray's walk finds it.
    struct Found {
        ColliderState* collider;
        float fraction;
        btVector3 normal;
        int triangle;
    };

private:
    struct Leaf {
        btCollisionObject* object;
        btDbvtNode* node;
    };
    void Rebuild();
    void Refit();

    btCollisionWorld& world_;
    btBroadphaseInterface& broadphase_;
    btDbvt tree_;
    std::vector<Leaf> leaves_;
    btAlignedObjectArray<const btDbvtNode*> stack_;
    std::vector<Found> found_;  // kept from ray to ray, so a ray allocates nothing
    std::uint64_t version_ = ~std::uint64_t{0};
    std::int64_t step_ = -1;
};

}
