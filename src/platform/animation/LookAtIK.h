#pragma once

#include "platform/math/Vector3.h"

namespace engine {

class Transform;

// Turns a humanoid's chest and head towards a point: the head takes
// `weight` × `headWeight` of the turn that points its forward axis (+Z) at
// the point, the chest `weight` × `bodyWeight` of it first. `clampWeight`
// limits the turn: 0 none, 1 not at all (a turn of 90 degrees at 0.5).
struct LookAtIK {
    static void Solve(Transform* chest, Transform& head, const Vector3& point, float weight,
                      float bodyWeight, float headWeight, float clampWeight);
};

}
