#pragma once

// Bullet-facing state of the physics world. Included only by the physics
// module's own .cpp files: no Bullet type leaves src/platform/physics.

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {
class Collider;
class Rigidbody;
class WheelCollider;
}

namespace engine::detail {

inline btVector3 ToBt(const Vector3& v) {
    return btVector3(v.x, v.y, v.z);
}
inline Vector3 FromBt(const btVector3& v) {
    return Vector3(v.x(), v.y(), v.z());
}
inline btQuaternion ToBt(const Quaternion& q) {
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quaternion FromBt(const btQuaternion& q) {
    return Quaternion(q.x(), q.y(), q.z(), q.w());
}
inline bool IsFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool IsFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

struct BodyState;
class TriangleRayGrid;

// What every Bullet collision object carries in its user index.
enum ObjectKind : int { kBodyObject = 1, kColliderObject = 2 };

// Per collider: its Bullet shape and, for static colliders and triggers, its
// own collision object. Attached solid colliders are children of their body's
// compound shape instead.
struct ColliderState {
    Collider* collider = nullptr;
    Ref<Collider> ref;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> innerShape;  // wrapped by `shape` (scaled meshes)
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<float> vertices;  // kept alive for Bullet (meshes, height fields)
    std::vector<int> indices;
    // Static triangle meshes: the index rays walk instead of Bullet's tree
    // (over `vertices` and `indices`).
    std::shared_ptr<const TriangleRayGrid> rayGrid;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers
    BodyState* body = nullptr;                  // attached body, if any
    int childIndex = -1;                        // in the body's compound shape
    bool hasShape = false;
    bool trigger = false;
    bool inWorld = false;
    int layer = 0;
    int group = 1;  // 1 << layer
    int mask = -1;  // layers this one collides with
    std::uint64_t key = 0;
    Vector3 scale{1, 1, 1};
    // Pose relative to the attached body's object (position already scaled).
    Vector3 localPosition;
    Quaternion localRotation;
    // Offset of the shape inside the collider's own frame (the collider's
    // `center`, and the origin shift of height fields).
    Vector3 shapeOffset;
    int order = 0;  // registration order, for stable iteration
};

// Per rigid body: the Bullet body, its compound shape and what the component
// last handed over.
struct BodyState {
    Rigidbody* rb = nullptr;
    Ref<Rigidbody> ref;
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btEmptyShape> empty;
    std::vector<ColliderState*> solids;    // children of the compound, in order
    std::vector<ColliderState*> triggers;  // attached trigger colliders
    bool inWorld = false;
    bool dirty = true;  // compound, mass or kind changed: rebuild and re-add
    int group = 0;
    int mask = 0;

    // Values last applied to Bullet.
    float mass = 1.0f;
    bool kinematic = false;
    int constraints = 0;
    bool useGravity = true;
    Vector3 inertia{1, 1, 1};  // diagonal, about the centre of mass, object frame
    Vector3 autoCenterOfMass;
    Vector3 centerOfMass;  // in the object's frame, scaled

    // Poses of the object (not of the centre of mass).
    Vector3 previousPosition, currentPosition, lastFinitePosition;
    Quaternion previousRotation, currentRotation, lastFiniteRotation;
    bool hasMovePosition = false, hasMoveRotation = false;
    Vector3 movePosition;
    Quaternion moveRotation;

    // Accumulated until the next step, world space.
    btVector3 force{0, 0, 0};
    btVector3 torque{0, 0, 0};
    btVector3 impulse{0, 0, 0};
    btVector3 angularImpulse{0, 0, 0};
    // Mass-independent requests, applied as they are (m/s, rad/s).
    btVector3 velocityChange{0, 0, 0};
    btVector3 angularVelocityChange{0, 0, 0};
    btVector3 angularAcceleration{0, 0, 0};  // rad/s^2 over the next step
    // Set by the game's force calls (which wake the body); wheel forces alone
    // leave a sleeping body asleep.
    bool wakeRequested = false;

    // Velocities before the step, for contact records.
    Vector3 preStepVelocity;
    int order = 0;
    bool reportedNonFinite = false;
};

// Object pose of a body from its Bullet transform (which sits at the centre of mass).
inline void ObjectPose(const BodyState& s, Vector3& position, Quaternion& rotation) {
    const btTransform& t = s.body->getWorldTransform();
    rotation = FromBt(t.getRotation());
    position = FromBt(t.getOrigin()) - rotation * s.centerOfMass;
}

// What a Bullet collision object stands for: a body, or a collider with its own
// object (static colliders and triggers, which may ride on a body).
struct ObjectInfo {
    BodyState* body = nullptr;
    ColliderState* collider = nullptr;
    bool trigger = false;
};

inline ObjectInfo InfoOf(const btCollisionObject* o) {
    ObjectInfo info;
    if (o->getUserIndex() == kBodyObject) {
        info.body = static_cast<BodyState*>(o->getUserPointer());
    } else if (o->getUserIndex() == kColliderObject) {
        info.collider = static_cast<ColliderState*>(o->getUserPointer());
        info.body = info.collider->body;
        info.trigger = info.collider->trigger;
    }
    return info;
}

// The collider behind a hit or contact on an object: the compound child of a
// body, or the object's own collider.
inline ColliderState* ColliderAt(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == kColliderObject)
        return static_cast<ColliderState*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    auto* body = static_cast<BodyState*>(o->getUserPointer());
    if (body->solids.empty()) return nullptr;
    if (childIndex < 0 || childIndex >= static_cast<int>(body->solids.size())) childIndex = 0;
    return body->solids[childIndex];
}

inline btTransform BulletPose(const BodyState& s, const Vector3& position,
                              const Quaternion& rotation) {
    Quaternion r = Quaternion::Normalize(rotation);
    return btTransform(ToBt(r), ToBt(position + r * s.centerOfMass));
}

}
