#pragma once

#include "platform/math/Vector3.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// A ray's hit on a collider.
struct RaycastHit {
    Vector3 point;
    Vector3 normal;  // surface normal, facing the ray's origin
    float distance = 0.0f;
    int triangleIndex = -1;  // for mesh and terrain colliders
    Collider* collider = nullptr;

    Rigidbody* rigidbody() const;
    Transform* transform() const;  // of the body when there is one, else of the collider
};

}
