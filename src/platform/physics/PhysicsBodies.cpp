/*
 * Keeps the Bullet objects that stand for registered rigidbodies and colliders. Registering
 * creates state and marks the structure dirty but adds nothing to the Bullet world.
 * ResolveStructure then finds the body that owns each collider and builds shapes; RebuildBody
 * gathers a body's solid colliders into one compound, while triggers and colliders without a body
 * get collision objects of their own. Forces pile up in BodyState until ApplyPendingForces hands
 * them to Bullet, which has to happen before the step they are meant for.
 */
#include "platform/physics/PhysicsBodies.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsShapes.h"
#include "platform/physics/Rigidbody.h"

namespace engine::detail {

namespace {

// Sleep when slower than these for two seconds (m/s, rad/s).
constexpr float kSleepLinear = 0.05f;
constexpr float kSleepAngular = 0.05f;

}

PhysicsBodies::PhysicsBodies(btDiscreteDynamicsWorld& world, const LayerCollisionMatrix& matrix)
    : world_(world), matrix_(matrix) {}

PhysicsBodies::~PhysicsBodies() {
    // The world holds raw pointers to these objects, so they leave it before their owners free
    // them.
    for (auto& c : colliders_)
        RemoveObject(*c);
    for (auto& b : bodies_)
        if (b->inWorld) world_.removeRigidBody(b->body.get());
    // The components can outlive this object; with a null link, a later Unregister returns at once
    // instead of following a dead pointer.
    for (auto& c : colliders_)
        if (c->collider) c->collider->link_.state = nullptr;
    for (auto& b : bodies_)
        if (b->rb) b->rb->link_.state = nullptr;
}

void PhysicsBodies::Register(Rigidbody& rb) {
    if (rb.link_.state) return;
    auto state = std::make_unique<BodyState>();
    state->rb = &rb;
    state->ref = Ref<Rigidbody>(&rb);
    state->order = nextOrder_++;
    state->empty = std::make_unique<btEmptyShape>();
    btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, state->empty.get());
    info.m_friction = 0.6f;
    info.m_linearSleepingThreshold = kSleepLinear;
    info.m_angularSleepingThreshold = kSleepAngular;
    state->body = std::make_unique<btRigidBody>(info);
    state->body->setUserIndex(kBodyObject);
    state->body->setUserPointer(state.get());
    // Without this flag Bullet would overwrite the body's gravity with the world's on adding it,
    // and useGravity would have no effect.
    state->body->setFlags(state->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    // Unregister saves the speeds on the component, so a body that is registered again goes on
    // moving as before.
    state->body->setLinearVelocity(ToBt(rb.velocity_));
    state->body->setAngularVelocity(ToBt(rb.angularVelocity_));
    state->kinematic = rb.isKinematic;
    rb.link_.state = state.get();
    bodyTransforms_.insert(rb.transform());
    bodies_.push_back(std::move(state));
    structureDirty_ = true;
}

void PhysicsBodies::Unregister(Rigidbody& rb) {
    BodyState* state = rb.link_.state;
    if (!state) return;
    rb.velocity_ = FromBt(state->body->getLinearVelocity());
    rb.angularVelocity_ = FromBt(state->body->getAngularVelocity());
    if (state->inWorld) {
        world_.removeRigidBody(state->body.get());
        ++worldVersion_;
    }
    for (ColliderState* t : state->triggers)
        RemoveObject(*t);
    for (auto& c : colliders_)
        if (c->body == state) {
            // Detaches the collider and forces a new shape. If no other body takes it, its owner
            // stays null and ResolveStructure would see no change, so the inverted key is what
            // makes it rebuild.
            c->body = nullptr;
            c->childIndex = -1;
            c->hasShape = false;
            c->key = ~c->collider->shapeKey();
        }
    bodyTransforms_.erase(rb.transform());
    rb.link_.state = nullptr;
    auto& v = bodies_;
    // This frees the BodyState, so the links to it from the component and the colliders must be
    // cleared by now.
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == state; }), v.end());
    structureDirty_ = true;
}

void PhysicsBodies::Register(Collider& c) {
    if (c.link_.state) return;
    auto state = std::make_unique<ColliderState>();
    state->collider = &c;
    state->ref = Ref<Collider>(&c);
    state->order = nextOrder_++;
    // Forces the first build in ResolveStructure.
    state->key = ~c.shapeKey();
    state->hasShape = false;
    c.link_.state = state.get();
    colliders_.push_back(std::move(state));
    structureDirty_ = true;
}

void PhysicsBodies::Unregister(Collider& c) {
    ColliderState* state = c.link_.state;
    if (!state) return;
    RemoveObject(*state);
    if (state->body) state->body->dirty = true;
    c.link_.state = nullptr;
    auto& v = colliders_;
    // Comes before the rebuild, because RebuildBody gathers children from colliders_ and would
    // pick this one up again.
    v.erase(std::remove_if(v.begin(), v.end(), [&](auto& p) { return p.get() == state; }), v.end());
    // The body drops the child at the next step; until then no step runs, but
    // queries may: rebuild now so that no shape of a gone collider stays.
    RebuildDirtyBodies();
    structureDirty_ = true;
}

// Walks up from the collider's own transform, so the nearest registered body wins. bodyTransforms_
// spares a component search on every ancestor without a body. Height fields never join a body.
BodyState* PhysicsBodies::FindBody(const Collider& c) const {
    if (c.shapeKind() == Collider::ShapeKind::HeightField) return nullptr;
    for (Transform* t = c.transform(); t; t = t->parent()) {
        if (!bodyTransforms_.count(t)) continue;
        for (auto& comp : t->gameObject()->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(comp.get()); rb && rb->link_.state)
                return rb->link_.state;
    }
    return nullptr;
}

// Repeats the walk of FindBody without searching components. If a wheel below a car gets a body of
// its own, the walk from the wheel's collider meets the wheel first and returns false for the car.
bool PhysicsBodies::StillAttached(const ColliderState& c) const {
    const Transform* bodyTransform = c.body ? c.body->rb->transform() : nullptr;
    for (const Transform* t = c.collider->transform(); t; t = t->parent()) {
        if (t == bodyTransform) return true;
        if (bodyTransforms_.count(t)) return false;
    }
    return bodyTransform == nullptr;
}

void PhysicsBodies::SetLayer(ColliderState& c) {
    c.layer = c.collider->gameObject()->layer();
    // Layer 3 gives group 8. Layer 31 lands on the sign bit, which the bit tests of the filter
    // still read correctly.
    c.group = static_cast<int>(1u << c.layer);
    c.mask = static_cast<int>(matrix_.MaskOf(c.layer));
}

// Takes the object out of the world but keeps it for AddObject to use again; a second call does
// nothing.
void PhysicsBodies::RemoveObject(ColliderState& c) {
    if (c.object && c.inWorld) {
        world_.removeCollisionObject(c.object.get());
        ++worldVersion_;
    }
    c.inWorld = false;
}

void PhysicsBodies::AddObject(ColliderState& c) {
    // Leaving the world first drops the old broadphase entry and its pairs, so the new shape,
    // flags and masks take effect on adding.
    RemoveObject(c);
    if (!c.hasShape) return;
    if (!c.object) c.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *c.object;
    o.setCollisionShape(c.shape.get());
    o.setUserIndex(kColliderObject);
    o.setUserPointer(&c);
    // This flag makes Bullet call the contact-added callback, which sets friction and bounce from
    // the materials.
    int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (c.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // An object with a body here is one of its triggers, which moves with the body and so cannot
    // be static.
    flags |= c.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    o.setCollisionFlags(flags);
    if (c.body) o.forceActivationState(DISABLE_DEACTIVATION);
    btTransform pose = PhysicsShapes::ShapeWorldPose(c);
    if (c.body) {
        Vector3 p;
        Quaternion r;
        ObjectPose(*c.body, p, r);
        // The body's pose times the local one: a body at (10, 0, 0) without rotation and a local
        // position of (0, 1, 0) give (10, 1, 0).
        pose = btTransform(ToBt(r * c.localRotation), ToBt(p + r * c.localPosition));
    }
    o.setWorldTransform(pose);
    o.setInterpolationWorldTransform(pose);
    o.setFriction(0.6f);
    world_.addCollisionObject(&o, c.group, c.mask);
    ++worldVersion_;
    c.inWorld = true;
}

void PhysicsBodies::ApplyMass(BodyState& b) {
    Rigidbody& rb = *b.rb;
    btRigidBody& body = *b.body;
    b.mass = rb.mass;
    b.constraints = static_cast<int>(rb.constraints);
    b.kinematic = rb.isKinematic;
    float mass = std::max(rb.mass, 0.001f);
    if (!(rb.mass > 0.0f))
        rb.ReportOnce(1, "Rigidbody on " + rb.gameObject()->path() + " has a mass of " +
                             std::to_string(rb.mass) + "; using 0.001 kg");
    btVector3 inertia(1, 1, 1);
    if (!b.solids.empty())
        b.compound->calculateLocalInertia(mass, inertia);
    else
        inertia = btVector3(0.4f, 0.4f, 0.4f) * mass;
    // Stored before frozen axes are zeroed, so b.inertia keeps the full value.
    b.inertia = FromBt(inertia);
    using RC = RigidbodyConstraints;
    // Bullet turns an inertia of 0 into an inverse of 0, so torque cannot spin the body about that
    // axis.
    if (HasFlag(rb.constraints, RC::FreezeRotationX)) inertia.setX(0);
    if (HasFlag(rb.constraints, RC::FreezeRotationY)) inertia.setY(0);
    if (HasFlag(rb.constraints, RC::FreezeRotationZ)) inertia.setZ(0);
    int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Must follow setMassProps, which marks a body of mass 0 as static; these flags were read
        // earlier and overwrite that mark.
        body.setCollisionFlags(flags);
        body.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        body.setCollisionFlags(flags & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_STATIC_OBJECT));
        body.setMassProps(mass, inertia);
        // A body that was kinematic still has sleeping disabled, and only a forced state change
        // lifts that.
        if (body.getActivationState() == DISABLE_DEACTIVATION)
            body.forceActivationState(ACTIVE_TAG);
    }
    body.setLinearFactor(btVector3(HasFlag(rb.constraints, RC::FreezePositionX) ? 0 : 1,
                                   HasFlag(rb.constraints, RC::FreezePositionY) ? 0 : 1,
                                   HasFlag(rb.constraints, RC::FreezePositionZ) ? 0 : 1));
    body.updateInertiaTensor();
    ApplyGravity(b);
}

void PhysicsBodies::ApplyGravity(BodyState& b) {
    b.useGravity = b.rb->useGravity;
    // Kinematic bodies get no gravity, so this has to run again whenever b.kinematic changes, as
    // ApplyMass does.
    b.body->setGravity(b.useGravity && !b.kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
}

void PhysicsBodies::RebuildBody(BodyState& b) {
    Vector3 position;
    Quaternion rotation;
    // A body already in the world keeps its simulated pose; a new one starts at its transform. The
    // pose is read before centerOfMass changes below, because Bullet's own transform sits at the
    // centre of mass.
    if (b.inWorld) {
        ObjectPose(b, position, rotation);
        world_.removeRigidBody(b.body.get());
        ++worldVersion_;
        b.inWorld = false;
    } else {
        position = b.rb->transform()->position();
        rotation = b.rb->transform()->rotation();
    }
    b.solids.clear();
    b.triggers.clear();
    for (auto& c : colliders_) {
        if (c->body != &b || !c->hasShape) continue;
        (c->trigger ? b.triggers : b.solids).push_back(c.get());
    }
    // The compound points to shapes that the ColliderStates own, so it is made anew whenever the
    // set of solids changes.
    b.compound = std::make_unique<btCompoundShape>(false, static_cast<int>(b.solids.size()));
    b.group = 0;
    b.mask = 0;
    float volume = 0.0f;
    Vector3 weighted;
    for (ColliderState* c : b.solids) {
        PhysicsShapes::ComputeLocalPose(*c);
        btVector3 lo, hi;
        c->shape->getAabb(btTransform::getIdentity(), lo, hi);
        btVector3 extent = hi - lo;
        // The volume of the bounding box is the weight. A 2 m^3 box at x = 0 and a 1 m^3 box at x
        // = 3 put the centre at (0 * 2 + 3 * 1) / 3 = 1. The lower limit gives a flat shape some
        // weight and keeps the division below from being by zero.
        float v = std::max(extent.x() * extent.y() * extent.z(), 1e-9f);
        Vector3 centre = c->localPosition + c->localRotation * FromBt((lo + hi) * 0.5f);
        weighted += centre * v;
        volume += v;
        // The union lets the broadphase pass a pair if one child could collide. Without solids
        // both stay 0, and the body touches nothing itself.
        b.group |= c->group;
        b.mask |= c->mask;
    }
    b.autoCenterOfMass = volume > 0.0f ? weighted / volume : Vector3::zero;
    b.centerOfMass = b.rb->centerOfMassSet_ ? b.rb->centerOfMass_ : b.autoCenterOfMass;
    for (std::size_t i = 0; i < b.solids.size(); ++i) {
        b.compound->addChildShape(PhysicsShapes::ChildTransform(b, *b.solids[i]),
                                  b.solids[i]->shape.get());
        // Children are added in the order of b.solids, so this index names the same collider in
        // both.
        b.solids[i]->childIndex = static_cast<int>(i);
    }
    btRigidBody& body = *b.body;
    body.setCollisionShape(b.solids.empty() ? static_cast<btCollisionShape*>(b.empty.get())
                                            : b.compound.get());
    // Runs once the compound has its children, because the inertia is calculated from them.
    ApplyMass(b);
    btTransform pose = BulletPose(b, position, rotation);
    body.setCenterOfMassTransform(pose);
    body.setInterpolationWorldTransform(pose);
    // Previous and current pose start out equal, so blending between them shows no movement from
    // an older pose.
    b.currentPosition = b.previousPosition = b.lastFinitePosition = position;
    b.currentRotation = b.previousRotation = b.lastFiniteRotation = rotation;
    world_.addRigidBody(&body, b.group, b.mask);
    ++worldVersion_;
    b.inWorld = true;
    b.dirty = false;
    // Triggers come last because AddObject places them by the body's pose, which is only now up to
    // date.
    for (ColliderState* t : b.triggers) {
        PhysicsShapes::ComputeLocalPose(*t);
        AddObject(*t);
    }
}

void PhysicsBodies::ResolveStructure() {
    structureDirty_ = false;
    for (auto& c : colliders_) {
        BodyState* body = FindBody(*c->collider);
        // Rebuilds when the owner changed, or when there is no shape and the key differs from the
        // stored one. Register and Unregister store an inverted key to bring about the second
        // case.
        if (body != c->body ||
            (!c->hasShape && c->collider->shapeKind() != Collider::ShapeKind::None &&
             c->key != c->collider->shapeKey())) {
            // Both the old and the new owner become dirty: one has to drop the child, the other to
            // take it in.
            if (c->body) c->body->dirty = true;
            RemoveObject(*c);
            c->body = body;
            if (body) body->dirty = true;
            SetLayer(*c);
            c->trigger = c->collider->isTrigger;
            PhysicsShapes::BuildShape(*c);
            // With a body there is nothing to add yet; RebuildBody puts solids into the compound
            // and adds triggers itself.
            if (!body) AddObject(*c);
        } else if (!c->body && !c->inWorld && c->hasShape) {
            AddObject(*c);
        }
    }
    // Waits until every collider has its owner, so a body that gains several colliders is rebuilt
    // once.
    RebuildDirtyBodies();
}

void PhysicsBodies::RebuildDirtyBodies() {
    for (auto& b : bodies_)
        if (b->dirty) RebuildBody(*b);
}

void PhysicsBodies::SetGravity(const Vector3& value) {
    gravity_ = value;
    for (auto& b : bodies_) {
        ApplyGravity(*b);
        // Bullet does not move sleeping bodies, so a resting one would ignore the new gravity
        // until something else woke it.
        b->body->activate();
    }
}

void PhysicsBodies::Limit(BodyState& b) {
    btRigidBody& body = *b.body;
    Rigidbody& rb = *b.rb;
    btVector3 w = body.getAngularVelocity();
    using RC = RigidbodyConstraints;
    int frozen = static_cast<int>(rb.constraints) & static_cast<int>(RC::FreezeRotation);
    if (frozen) {
        const btMatrix3x3& basis = body.getWorldTransform().getBasis();
        // Rotation is frozen about the body's own axes, so the spin is turned into body space,
        // cleared there and turned back. The transpose of a rotation matrix is its inverse.
        btVector3 local = basis.transpose() * w;
        if (HasFlag(rb.constraints, RC::FreezeRotationX)) local.setX(0);
        if (HasFlag(rb.constraints, RC::FreezeRotationY)) local.setY(0);
        if (HasFlag(rb.constraints, RC::FreezeRotationZ)) local.setZ(0);
        w = basis * local;
    }
    float limit = std::max(rb.maxAngularVelocity, 0.0f);
    float len = w.length();
    // Scaling keeps the axis of the spin: at a limit of 7 rad/s, a spin of 14 is multiplied by
    // 0.5. A negative limit counts as 0 and stops the spin.
    if (len > limit && len > 0.0f) w *= limit / len;
    body.setAngularVelocity(w);
    // The linear factor is 0 on frozen axes, which removes speed that was set there directly.
    btVector3 v = body.getLinearVelocity() * body.getLinearFactor();
    body.setLinearVelocity(v);
}

void PhysicsBodies::ApplyPendingForces(float dt) {
    for (auto& bp : bodies_) {
        BodyState& b = *bp;
        btRigidBody& body = *b.body;
        if (!b.kinematic && b.inWorld) {
            // Waking comes before the isActive test, so that forces queued with a wake request act
            // in this step. Without a request, a sleeping body loses what was queued.
            if (b.wakeRequested) body.activate();
            if (body.isActive()) {
                body.applyCentralForce(b.force);
                body.applyTorque(b.torque);
                body.applyCentralImpulse(b.impulse);
                body.applyTorqueImpulse(b.angularImpulse);
                // Velocity changes ignore mass, unlike the impulses above, where 10 N s on 5 kg
                // adds 2 m/s.
                body.setLinearVelocity(body.getLinearVelocity() +
                                       b.velocityChange * body.getLinearFactor());
                body.setAngularVelocity(body.getAngularVelocity() + b.angularVelocityChange +
                                        b.angularAcceleration * dt);
                // Drag 0.5 at dt 0.02 keeps 0.99 of the speed; the floor of 0 stops a very large
                // drag from reversing the motion. Forces are not in the velocity yet, so drag acts
                // on impulses and velocity changes but not on this step's forces.
                float lin = std::max(0.0f, 1.0f - b.rb->drag * dt);
                float ang = std::max(0.0f, 1.0f - b.rb->angularDrag * dt);
                body.setLinearVelocity(body.getLinearVelocity() * lin);
                body.setAngularVelocity(body.getAngularVelocity() * ang);
                // Comes after the velocity edits above, so the spin limit and frozen axes hold for
                // their sum.
                Limit(b);
            }
        }
        // Cleared for kinematic, sleeping and absent bodies too, so nothing queued now acts in a
        // later step.
        b.force.setZero();
        b.torque.setZero();
        b.impulse.setZero();
        b.angularImpulse.setZero();
        b.velocityChange.setZero();
        b.angularVelocityChange.setZero();
        b.angularAcceleration.setZero();
        b.wakeRequested = false;
        // The speed going into the step, with drag and limits applied but before forces and
        // contacts change it.
        b.preStepVelocity = FromBt(body.getLinearVelocity());
    }
}

}
