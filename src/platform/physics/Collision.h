#pragma once

#include <vector>

#include "platform/math/Vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

// One point of a contact. The normal points from the other collider towards
// this one; separation is negative when the shapes overlap (metres).
struct ContactPoint {
    Vector3 point;
    Vector3 normal;
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// A contact as one side sees it. Pointers are valid during the call.
struct Collision {
    Collider* collider = nullptr;      // the other collider
    GameObject* gameObject = nullptr;  // the other collider's object
    Rigidbody* rigidbody = nullptr;    // the other collider's body, if any
    Transform* transform = nullptr;    // the other body's transform, else the collider's
    // Velocity of the other side minus this side's, before the step resolved
    // the contact (m/s): at enter its length is the impact speed.
    Vector3 relativeVelocity;
    // Total impulse the contact applied to this side in the step, N s.
    Vector3 impulse;
    std::vector<ContactPoint> contacts;

    int contactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(index); }
};

}
