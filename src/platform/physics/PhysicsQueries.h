#pragma once

// Ray queries. Internal to src/platform/physics.

#include <cstdint>
#include <vector>

#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/RaycastHit.h"

namespace engine::detail {

// Rays against the world's broadphase, filtered by layer, triggers and an
// ignored body. Boxes and spheres are cut exactly (Bullet's convex casts can
// miss large boxes); other shapes go to Bullet's own ray test. A ray starting
// inside a solid does not hit it.
class PhysicsQueries {
public:
    explicit PhysicsQueries(btBroadphaseInterface& broadphase);

    // Hits nearest first into `out`; `only` limits the ray to one collider
    // (its triggers included), `all` keeps the nearest hit of every collider.
    // The structure must be resolved first.
    bool Ray(const Vector3& origin, const Vector3& direction, float maxDistance, std::uint32_t mask,
             const BodyState* ignore, const ColliderState* only, bool all,
             std::vector<RaycastHit>& out);

private:
    btBroadphaseInterface& broadphase_;
};

}
