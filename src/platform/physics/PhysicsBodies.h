#pragma once

// Bodies and colliders of the physics world. Internal to src/platform/physics.

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "platform/physics/PhysicsInternal.h"

namespace engine {
class LayerCollisionMatrix;
class Transform;
}

namespace engine::detail {

// The Bullet state of every body and collider that joined the world: joining
// and leaving, which body a collider belongs to, compound shapes, mass and
// gravity, and the forces asked for between steps. Bodies and colliders are
// kept in the order they joined, so every pass over them is repeatable.
class PhysicsBodies {
public:
    PhysicsBodies(btDiscreteDynamicsWorld& world, const LayerCollisionMatrix& matrix);
    ~PhysicsBodies();
    PhysicsBodies(const PhysicsBodies&) = delete;
    PhysicsBodies& operator=(const PhysicsBodies&) = delete;

    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Register(Collider& c);
    void Unregister(Collider& c);

    const std::vector<std::unique_ptr<BodyState>>& bodyStates() const { return bodies_; }
    const std::vector<std::unique_ptr<ColliderState>>& colliderStates() const { return colliders_; }

    // Structure: a body or collider joined or left, or a collider changed its
    // parent or kind. Re-resolved before the next step or query.
    void MarkStructureDirty() { structureDirty_ = true; }
    // Changes whenever an object joins or leaves the Bullet world.
    std::uint64_t worldVersion() const { return worldVersion_; }
    void ResolveIfDirty() {
        if (structureDirty_) ResolveStructure();
    }
    // Rebuilds every body whose compound, mass or kind changed.
    void RebuildDirtyBodies();

    // True when the collider still hangs below the same body (or, for a static
    // collider, below none).
    bool StillAttached(const ColliderState& c) const;
    void SetLayer(ColliderState& c);
    // Adds a static collider or a trigger as its own object.
    void AddObject(ColliderState& c);
    void RemoveObject(ColliderState& c);
    void ApplyMass(BodyState& b);
    void ApplyGravity(BodyState& b);
    // Rebuilds the compound shape and mass of a body and puts it (back) into the world.
    void RebuildBody(BodyState& b);

    // m/s^2; applies to every body at once.
    Vector3 gravity() const { return gravity_; }
    void SetGravity(const Vector3& value);

    // Applies the forces, impulses and velocity changes asked for since the
    // last step, then drag and the limits, and clears them.
    void ApplyPendingForces(float dt);
    // Freezes and the angular speed limit, in the body's own axes.
    static void Limit(BodyState& b);

private:
    BodyState* FindBody(const Collider& c) const;
    void ResolveStructure();

    btDiscreteDynamicsWorld& world_;
    const LayerCollisionMatrix& matrix_;
    Vector3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<std::unique_ptr<BodyState>> bodies_;
    std::vector<std::unique_ptr<ColliderState>> colliders_;
    std::unordered_set<const Transform*> bodyTransforms_;
    bool structureDirty_ = true;
    int nextOrder_ = 0;
    std::uint64_t worldVersion_ = 0;
};

}
