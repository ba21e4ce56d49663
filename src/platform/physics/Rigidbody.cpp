/*
 * Gives components access to a simulated body through `link_`. While linked, velocities and poses
 * are read from Bullet and written to it at once, whereas forces, torques and MovePosition or
 * MoveRotation targets are stored in the BodyState for the next step. While unlinked, velocities
 * and the centre of mass live in the members here, poses go to the Transform, and forces are
 * dropped. Setters check for non-finite input first, so a bad value changes nothing.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace engine {

using namespace detail;

namespace {
constexpr std::uint32_t kNonFiniteInput = 2;

// The floor keeps a zero or negative mass usable: at mass 0 an acceleration of 5 becomes a force
// of 0.005.
float EffectiveMass(const BodyState& s) {
    return std::max(s.rb->mass, 0.001f);
}
}

Rigidbody::Rigidbody(const Rigidbody& other) = default;

Rigidbody::~Rigidbody() {
    // Only a body that still has a state needs to leave. Find is used so that destruction never
    // creates a world.
    if (link_.state)
        if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

void Rigidbody::Reflect(FieldList<Rigidbody>& f) {
    f.Field("mass", &Rigidbody::mass).Range(0, 1e9f).Unit("kg");
    f.Field("drag", &Rigidbody::drag).Range(0, 1e6f).Unit("1/s");
    f.Field("angularDrag", &Rigidbody::angularDrag).Range(0, 1e6f).Unit("1/s");
    f.Field("useGravity", &Rigidbody::useGravity);
    f.Field("isKinematic", &Rigidbody::isKinematic);
    f.Field("interpolation", &Rigidbody::interpolation);
    f.Field("constraints", &Rigidbody::constraints);
    f.Field("maxAngularVelocity", &Rigidbody::maxAngularVelocity).Range(0, 1e6f).Unit("rad/s");
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Register(*this);
}

void Rigidbody::OnDisable() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

// Each bit is reported once per body. All non-finite inputs share one bit, so after a bad force
// has been logged, a bad velocity is refused silently.
void Rigidbody::ReportOnce(std::uint32_t bit, const std::string& message) const {
    if (reported_ & bit) return;
    reported_ |= bit;
    Debug::LogError(message);
}

bool Rigidbody::CheckFinite(const Vector3& v, const char* what) const {
    if (IsFinite(v)) return true;
    ReportOnce(kNonFiniteInput, std::string("Rigidbody on ") + gameObject()->path() +
                                    " was given a non-finite " + what + "; ignored");
    return false;
}

Vector3 Rigidbody::velocity() const {
    return link_ ? FromBt(link_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::SetVelocity(const Vector3& value) {
    if (!CheckFinite(value, "velocity")) return;
    // Stored even while linked, and before the linear factor is applied.
    velocity_ = value;
    if (!link_) return;
    // A linear factor of (1, 0, 1) turns (3, 4, 5) into (3, 0, 5), so a locked axis gains no
    // speed.
    link_->body->setLinearVelocity(ToBt(value) * link_->body->getLinearFactor());
    // Bullet does not move a sleeping body, so without this the new velocity would have no effect
    // until something else woke it.
    link_->body->activate();
}

Vector3 Rigidbody::angularVelocity() const {
    return link_ ? FromBt(link_->body->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& value) {
    if (!CheckFinite(value, "angular velocity")) return;
    angularVelocity_ = value;
    if (!link_) return;
    link_->body->setAngularVelocity(ToBt(value));
    link_->body->activate();
}

Vector3 Rigidbody::centerOfMass() const {
    if (link_) return link_->centerOfMass;
    return centerOfMass_;
}

namespace {
// Moves the centre of mass inside the body without moving the object.
void MoveCenterOfMass(BodyState& s, const Vector3& com) {
    // Setting the same centre again costs nothing more than this comparison.
    if (s.centerOfMass == com) return;
    if (!s.inWorld) {
        s.centerOfMass = com;
        return;
    }
    Vector3 p;
    Quaternion r;
    // The object's pose must be read with the old centre; BulletPose below turns it back into a
    // body pose with the new one, so the object stays put.
    ObjectPose(s, p, r);
    s.centerOfMass = com;
    int n = static_cast<int>(s.solids.size());
    for (int i = 0; i < n; ++i) {
        // Relies on `solids` and the compound's children having the same order. Only the last
        // update recomputes the compound's bounds, which saves doing so for each child.
        const ColliderState& c = *s.solids[i];
        s.compound->updateChildTransform(
            i, btTransform(ToBt(c.localRotation), ToBt(c.localPosition - com)), i == n - 1);
    }
    btVector3 v = s.body->getLinearVelocity();
    btVector3 w = s.body->getAngularVelocity();
    s.body->setCenterOfMassTransform(BulletPose(s, p, r));
    // The velocities keep their numbers across the move; no term is added for the spin about the
    // old centre.
    s.body->setLinearVelocity(v);
    s.body->setAngularVelocity(w);
}
}

void Rigidbody::SetCenterOfMass(const Vector3& value) {
    if (!CheckFinite(value, "centre of mass")) return;
    centerOfMass_ = value;
    // Tells a chosen centre from the default, as zero is a valid choice too.
    centerOfMassSet_ = true;
    if (link_) MoveCenterOfMass(*link_.state, value);
}

void Rigidbody::ResetCenterOfMass() {
    centerOfMassSet_ = false;
    centerOfMass_ = Vector3::zero;
    // Goes back to the centre kept in the state; an unlinked body reports zero instead.
    if (link_) MoveCenterOfMass(*link_.state, link_->autoCenterOfMass);
}

Vector3 Rigidbody::worldCenterOfMass() const {
    // Bullet places a body's origin at its centre of mass, so no offset is needed here.
    if (link_ && link_->inWorld) return FromBt(link_->body->getWorldTransform().getOrigin());
    return transform()->position() + transform()->rotation() * centerOfMass();
}

Vector3 Rigidbody::inertiaTensor() const {
    return link_ ? link_->inertia : Vector3::one;
}

Vector3 Rigidbody::position() const {
    if (!link_ || !link_->inWorld) return transform()->position();
    Vector3 p;
    Quaternion r;
    ObjectPose(*link_.state, p, r);
    return p;
}

Quaternion Rigidbody::rotation() const {
    if (!link_ || !link_->inWorld) return transform()->rotation();
    Vector3 p;
    Quaternion r;
    ObjectPose(*link_.state, p, r);
    return r;
}

void Rigidbody::SetPosition(const Vector3& value) {
    if (!CheckFinite(value, "position")) return;
    if (link_ && link_->inWorld) {
        BodyState& s = *link_.state;
        // `value` is the object's position while Bullet wants the centre of mass, so BulletPose
        // converts, keeping the current rotation.
        s.body->setCenterOfMassTransform(BulletPose(s, value, rotation()));
        s.body->activate();
    }
    // The transform follows at once; the next step sees it as a teleport.
    transform()->SetPosition(value);
}

void Rigidbody::SetRotation(const Quaternion& value) {
    if (!IsFinite(value)) {
        // Passes a NaN vector on purpose: the check fails and logs the shared message for the
        // quaternion.
        CheckFinite(Vector3(NAN, 0, 0), "rotation");
        return;
    }
    if (link_ && link_->inWorld) {
        BodyState& s = *link_.state;
        s.body->setCenterOfMassTransform(BulletPose(s, position(), value));
        s.body->activate();
    }
    transform()->SetRotation(value);
}

// While linked this only records the target, so position() does not change yet and a second call
// replaces the first. Unlinked, the Transform moves at once.
void Rigidbody::MovePosition(const Vector3& value) {
    if (!CheckFinite(value, "position")) return;
    if (!link_) {
        transform()->SetPosition(value);
        return;
    }
    link_->hasMovePosition = true;
    link_->movePosition = value;
}

void Rigidbody::MoveRotation(const Quaternion& value) {
    if (!IsFinite(value)) {
        CheckFinite(Vector3(NAN, 0, 0), "rotation");
        return;
    }
    if (!link_) {
        transform()->SetRotation(value);
        return;
    }
    link_->hasMoveRotation = true;
    link_->moveRotation = Quaternion::Normalize(value);
}

// Calls add up until the step applies them. An unlinked or kinematic body drops the force; it is
// not kept for later.
void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    if (!CheckFinite(force, "force") || !link_ || link_->kinematic) return;
    BodyState& s = *link_.state;
    s.wakeRequested = true;
    btVector3 f = ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            s.force += f;
            break;
        case ForceMode::Acceleration:
            // Uses the mass at the time of the call: mass 2 and acceleration (0, 3, 0) add a force
            // of (0, 6, 0).
            s.force += f * EffectiveMass(s);
            break;
        case ForceMode::Impulse:
            s.impulse += f;
            break;
        case ForceMode::VelocityChange:
            s.velocityChange += f;
            break;
    }
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    // Uses the simulated rotation, so an interpolated drawn pose does not bend the force.
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (!CheckFinite(torque, "torque") || !link_ || link_->kinematic) return;
    BodyState& s = *link_.state;
    s.wakeRequested = true;
    btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            s.torque += t;
            break;
        // An angular acceleration over one step is a change of dt times it.
        case ForceMode::Acceleration:
            // Kept as its own sum and not turned into a torque here, because inertia, unlike mass,
            // differs by axis.
            s.angularAcceleration += t;
            break;
        case ForceMode::Impulse:
            s.angularImpulse += t;
            break;
        case ForceMode::VelocityChange:
            s.angularVelocityChange += t;
            break;
    }
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    if (!CheckFinite(force, "force") || !CheckFinite(position, "position") || !link_ ||
        link_->kinematic)
        return;
    BodyState& s = *link_.state;
    // The mass-independent modes are multiplied by mass and sent on as Force or Impulse, so that
    // push and torque share the same units. At mass 2, a VelocityChange of (0, 0, 3) becomes an
    // impulse of (0, 0, 6); applied at (1, 0, 0) from the centre, it adds an angular impulse of
    // (0, -6, 0).
    bool perMass = mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange;
    Vector3 f = perMass ? force * EffectiveMass(s) : force;
    ForceMode plain = (mode == ForceMode::Force || mode == ForceMode::Acceleration)
                          ? ForceMode::Force
                          : ForceMode::Impulse;
    AddForce(f, plain);
    AddTorque(Vector3::Cross(position - worldCenterOfMass(), f), plain);
}

// Adds the spin's share to the centre's velocity: spin (0, 2, 0) at (3, 0, 0) from the centre adds
// (0, 0, -6). An unlinked body returns its stored linear velocity alone.
Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
    if (!link_) return velocity_;
    return velocity() + Vector3::Cross(angularVelocity(), worldPoint - worldCenterOfMass());
}

Vector3 Rigidbody::GetRelativePointVelocity(const Vector3& localPoint) const {
    return GetPointVelocity(transform()->TransformPoint(localPoint));
}

void Rigidbody::Sleep() {
    if (!link_ || link_->kinematic) return;
    btRigidBody& b = *link_->body;
    // Cleared first, so the body does not resume its old motion when it wakes.
    b.setLinearVelocity(btVector3(0, 0, 0));
    b.setAngularVelocity(btVector3(0, 0, 0));
    b.setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // The argument forces the wake-up; without it Bullet skips kinematic bodies.
    if (link_) link_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
    // An unlinked body counts as awake.
    return link_ && !link_->body->isActive();
}

}
