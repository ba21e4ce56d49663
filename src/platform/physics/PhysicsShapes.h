#pragma once

// Bullet shapes of colliders. Internal to src/platform/physics.

#include "platform/physics/PhysicsInternal.h"

namespace engine::detail {

// Turns a collider's fields and scale into its Bullet shape, and places shapes:
// in the world (static colliders, triggers) and inside their body's compound.
class PhysicsShapes {
public:
    // Builds the collider's Bullet shape from its fields and scale; a collider
    // without a usable shape is reported once and left without one.
    static void BuildShape(ColliderState& c);
    // Pose of the shape in the world (collider pose plus its centre offset).
    static btTransform ShapeWorldPose(const ColliderState& c);
    // Pose of an attached collider relative to its body's object.
    static void ComputeLocalPose(ColliderState& c);
    // Pose of an attached collider in its body's compound (relative to the
    // centre of mass).
    static btTransform ChildTransform(const BodyState& b, const ColliderState& c);
};

}
