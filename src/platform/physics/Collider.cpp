/*
 * Connects a collider component to the physics world. OnEnable registers it and OnDisable
 * unregisters it; in between, link_ leads to the state the world keeps for it. attachedRigidbody
 * and bounds read that state and fall back to the hierarchy or the object's position without it,
 * while Raycast asks the world itself. Derived classes build their shape keys with Hash.
 */
#include "platform/physics/Collider.h"

#include <cstring>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/math/Ray.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

// The link, the material instance and the reported bits stay behind: a copy starts unregistered,
// makes its own instance and can report problems afresh.
Collider::Collider(const Collider& other)
    : Component(other), isTrigger(other.isTrigger), sharedMaterial(other.sharedMaterial) {}

Collider::~Collider() {
    if (link_.state)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}

void Collider::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

PhysicMaterial* Collider::material() {
    // Once made, the instance hides sharedMaterial in currentMaterial, so later changes to that
    // field no longer show there.
    if (!instance_) {
        instance_ = sharedMaterial ? std::make_shared<PhysicMaterial>(*sharedMaterial)
                                   : std::make_shared<PhysicMaterial>("Default");
        instance_->name += " (Instance)";
    }
    return instance_.get();
}

Rigidbody* Collider::attachedRigidbody() const {
    if (link_.state) return link_.state->body ? link_.state->body->rb : nullptr;
    // Not in the world (inactive): the body it would join.
    for (const GameObject* go = gameObject(); go; go = go->parent())
        if (auto* rb = go->GetComponent<Rigidbody>()) return rb;
    return nullptr;
}

Bounds Collider::bounds() const {
    const detail::ColliderState* s = link_.state;
    if (!s || !s->hasShape) return Bounds(transform()->position(), Vector3::zero);
    btTransform pose;
    // The pose comes from the collider's own object or, for part of a body, from its slot in the
    // compound. The index is used only if that slot still holds this very shape.
    if (s->object && s->inWorld) {
        pose = s->object->getWorldTransform();
    } else if (s->body && s->body->inWorld && s->body->compound && s->childIndex >= 0 &&
               s->childIndex < s->body->compound->getNumChildShapes() &&
               s->body->compound->getChildShape(s->childIndex) == s->shape.get()) {
        const btTransform& bt = s->body->body->getWorldTransform();
        pose = bt * s->body->compound->getChildTransform(s->childIndex);
    } else {
        return Bounds(transform()->position(), Vector3::zero);
    }
    btVector3 lo, hi;
    s->shape->getAabb(pose, lo, hi);
    return Bounds(detail::FromBt((lo + hi) * 0.5f), detail::FromBt(hi - lo));
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
    PhysicsWorld* world = PhysicsWorld::Find();
    return world && world->RaycastCollider(*this, ray.origin, ray.direction, maxDistance, hit);
}

Vector3 Collider::ClosestPoint(const Vector3& position) const {
    // Exact for the box around the collider; shapes fill most of their box
    // along the axes that matter here (ground contact, camera push-back).
    Bounds b = bounds();
    return Vector3::Max(b.min(), Vector3::Min(b.max(), position));
}

std::uint64_t Collider::Hash(std::initializer_list<float> values, const void* asset, int version) {
    std::uint64_t h = 1469598103934665603ull;
    auto mix = [&](const void* data, std::size_t n) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; ++i)
            h = (h ^ bytes[i]) * 1099511628211ull;
    };
    for (float v : values)
        mix(&v, sizeof v);
    // Hashes the address, not the asset's contents; a change inside the same asset shows only if
    // version changes.
    mix(&asset, sizeof asset);
    mix(&version, sizeof version);
    return h;
}

void Collider::ReportOnce(std::uint32_t bit, const std::string& message) const {
    if (reported_ & bit) return;
    // Bits accumulate: after 1 and 4 the mask is 5 and both kinds stay silent.
    reported_ |= bit;
    Debug::LogError(message);
}

}
