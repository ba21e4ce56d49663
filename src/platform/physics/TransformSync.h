#pragma once

// Poses between transforms and the simulation. Internal to src/platform/physics.

#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

class PhysicsBodies;

// Carries poses and edits between the game's transforms and Bullet: before a
// step it picks up moved transforms, teleports, MovePosition/MoveRotation,
// changed shapes and layers; after it writes the simulated poses back (a body
// that became non-finite goes back to its last finite pose); between steps it
// writes the drawn (interpolated) poses.
class TransformSync {
public:
    TransformSync(PhysicsBodies& bodies, btDiscreteDynamicsWorld& world);

    // Before the step, in this order.
    void SyncBodies();
    void SyncColliders();
    // Places triggers carried by bodies where their body is now.
    void PlaceAttachedTriggers();
    // Velocities that overflowed before the step (a huge velocity change) never
    // reach the solver: infinite bounds can corrupt its broadphase.
    void GuardBeforeStep();
    // After the step: simulated poses to the transforms.
    void AfterStep();

    // Start of a frame: interpolated bodies get their simulated pose back.
    void RestoreSimulatedPoses();
    // After the frame's steps: interpolated bodies get their drawn pose.
    void WriteDrawnPoses();

    // Every collider's layer is read again at the next step (after a matrix edit).
    void MarkLayersDirty() { layersDirty_ = true; }

private:
    void Teleport(BodyState& b, const Vector3& position, const Quaternion& rotation, bool snap);
    void ResetToLastFinitePose(BodyState& b);
    static void ClearColliderFlags(BodyState& b);
    static void WritePose(BodyState& b, const Vector3& p, const Quaternion& r);

    PhysicsBodies& bodies_;
    btDiscreteDynamicsWorld& world_;
    bool layersDirty_ = false;
};

}
