#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

class Transform;

// Reaches a limb of two bones (upper arm and forearm, thigh and shin) for a
// goal: the middle joint bends in the plane through the limb's root, the goal
// and the hint (a point the elbow or knee should point at), so it never flips
// to the other side. A goal out of reach stretches the limb straight towards
// it, still bent a hair towards the hint. Weights (0..1) mix the animated
// pose with the reached one, for position and for the end bone's rotation.
struct TwoBoneIK {
    static void Solve(Transform& upper, Transform& lower, Transform& end, const Vector3& goal,
                      const Quaternion& goalRotation, float positionWeight, float rotationWeight,
                      const Vector3& hint);
};

}
