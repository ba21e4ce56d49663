#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace engine {

class Collider;
class Rigidbody;
class WheelCollider;
class LayerCollisionMatrix;

// The physics module: owns the simulation and joins the frame.
//   BeginFrame: bodies that are drawn interpolated get their simulated pose back,
//     so FixedUpdate and the step always see the simulation.
//   PhysicsStep(dt): picks up edits (transforms, layers, fields, new and removed
//     colliders), runs the wheels, steps the simulation exactly once by dt,
//     writes poses back, then calls trigger and collision hooks.
//   AfterPhysics: writes the drawn (interpolated) poses.
// Created on first use by any physics component when the engine has none.
// The work is done by its internal parts (PhysicsBodies, PhysicsShapes,
// TransformSync, ContactFilter, ContactDispatcher, PhysicsQueries), which it
// owns with the Bullet world and calls in the order above.
class PhysicsWorld : public EngineModule {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The engine's physics world, created and added on first call.
    static PhysicsWorld& Get();
    // The engine's physics world, or null when there is none.
    static PhysicsWorld* Find();

    void BeginFrame() override;
    void PhysicsStep(float seconds) override;
    void AfterPhysics() override;

    // Queries (see Physics).
    bool Raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                 std::uint32_t layerMask, RaycastHit& hit, const Rigidbody* ignoreBody = nullptr);
    std::vector<RaycastHit> RaycastAll(const Vector3& origin, const Vector3& direction,
                                       float maxDistance, std::uint32_t layerMask);
    // A ray against one collider alone.
    bool RaycastCollider(const Collider& collider, const Vector3& origin, const Vector3& direction,
                         float maxDistance, RaycastHit& hit);

    Vector3 gravity() const;
    void SetGravity(const Vector3& value);
    LayerCollisionMatrix& layerMatrix();
    // Marks every collider's layer as changed (after a matrix edit).
    void RefreshLayers();
    // Physics steps run so far.
    std::int64_t stepCount() const;

    // Joining and leaving, called by the components.
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void Register(Collider& collider);
    void Unregister(Collider& collider);
    void Register(WheelCollider& wheel);
    void Unregister(WheelCollider& wheel);
    // Structure changed (a body or collider joined or left): re-resolved before
    // the next step or query.
    void MarkStructureDirty();

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}
