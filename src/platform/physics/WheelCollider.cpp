#include "platform/physics/WheelCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/physics/LayerCollisionMatrix.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace engine {

namespace {
enum WheelProblem : std::uint32_t {
    kNoBody = 1u << 8,
    kBadRadius = 1u << 9,
    kBadTravel = 1u << 10,
    kBadValue = 1u << 11,
};

// Below this speed (m/s) slips are measured against it instead, so that a
// wheel at rest reads no slip from tiny jitter.
constexpr float kReferenceSpeed = 1.0f;
// Spin integration substeps per physics step: the tyre couples the wheel's
// small inertia stiffly to the body.
constexpr int kSpinSubsteps = 8;

float Sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

bool Finite(float v) {
    return std::isfinite(v);
}
}

WheelCollider::~WheelCollider() {
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
}

void WheelCollider::Reflect(FieldList<WheelCollider>& f) {
    ReflectCommon(f);
    f.Field("center", &WheelCollider::center).Unit("m");
    f.Field("radius", &WheelCollider::radius).Range(0, 1e3f).Unit("m");
    f.Field("mass", &WheelCollider::mass).Range(0, 1e6f).Unit("kg");
    f.Field("suspensionDistance", &WheelCollider::suspensionDistance).Range(0, 1e3f).Unit("m");
    f.Field("forceAppPointDistance", &WheelCollider::forceAppPointDistance).Unit("m");
    f.Field("suspensionSpring", &WheelCollider::suspensionSpring);
    f.Field("forwardFriction", &WheelCollider::forwardFriction);
    f.Field("sidewaysFriction", &WheelCollider::sidewaysFriction);
    f.Field("wheelDampingRate", &WheelCollider::wheelDampingRate).Range(0, 1e6f).Unit("N m s");
    f.Field("motorTorque", &WheelCollider::motorTorque).Unit("N m");
    f.Field("brakeTorque", &WheelCollider::brakeTorque).Range(0, 1e9f).Unit("N m");
    f.Field("steerAngle", &WheelCollider::steerAngle).Unit("degrees");
}

void WheelCollider::OnEnable() {
    Collider::OnEnable();
    PhysicsWorld::Get().Register(*this);
}

void WheelCollider::OnDisable() {
    Collider::OnDisable();
    if (PhysicsWorld* world = PhysicsWorld::Find()) world->Unregister(*this);
    grounded_ = false;
    probed_ = false;
    hit_ = WheelHit{};
    hitCollider_.reset();
}

float WheelCollider::rpm() const {
    return angularVelocity_ * 60.0f / (2.0f * Mathf::PI);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    if (!grounded_ || !hitCollider_) {
        hit = WheelHit{};
        return false;
    }
    hit = hit_;
    hit.collider = hitCollider_.get();
    return true;
}

void WheelCollider::GetWorldPose(Vector3& position, Quaternion& rotation) const {
    const Transform* t = transform();
    Quaternion r = t->rotation();
    Vector3 up = r * Vector3::up;
    float travel = std::max(suspensionDistance, 0.0f);
    position = t->TransformPoint(center) - up * (travel - compression_);
    rotation = r * Quaternion::AngleAxis(steerAngle, Vector3::up) *
               Quaternion::AngleAxis(spinAngle_, Vector3::right);
}

Rigidbody* WheelCollider::FindBody() const {
    Rigidbody* rb = attachedRigidbody();
    if (!rb || !rb->link_ || !rb->link_->inWorld) {
        ReportOnce(kNoBody, "WheelCollider on " + gameObject()->path() +
                                " has no Rigidbody above it; it does nothing");
        return nullptr;
    }
    return rb;
}

bool WheelCollider::ProbeGround() {
    probed_ = false;
    Rigidbody* rb = FindBody();
    if (!rb) return false;
    if (!(radius > 0.0f))
        ReportOnce(kBadRadius, "WheelCollider on " + gameObject()->path() + " has radius " +
                                   std::to_string(radius) + "; using 0.01 m");
    if (suspensionDistance < 0.0f)
        ReportOnce(kBadTravel, "WheelCollider on " + gameObject()->path() +
                                   " has a negative suspension distance; using 0");
    float r = Finite(radius) ? std::max(radius, 0.01f) : 0.01f;
    float travel = Finite(suspensionDistance) ? std::max(suspensionDistance, 0.0f) : 0.0f;
    const Transform* t = transform();
    Vector3 up = t->rotation() * Vector3::up;
    Vector3 top = t->TransformPoint(center);
    PhysicsWorld& world = PhysicsWorld::Get();
    std::uint32_t mask = world.layerMatrix().MaskOf(gameObject()->layer());
    RaycastHit h;
    if (!world.Raycast(top, -up, travel + r, mask, h, rb)) return false;
    probed_ = true;
    probeDistance_ = h.distance;
    probePoint_ = h.point;
    probeNormal_ = h.normal;
    probeCollider_ = Ref<Collider>(h.collider);
    return true;
}

void WheelCollider::Simulate(float dt, int groundedWheelsOnBody) {
    Rigidbody* rb = FindBody();
    if (!rb || !(dt > 0.0f)) return;
    bool valid = Finite(mass) && Finite(motorTorque) && Finite(brakeTorque) && Finite(steerAngle) &&
                 Finite(wheelDampingRate) && Finite(suspensionSpring.spring) &&
                 Finite(suspensionSpring.damper) && Finite(suspensionSpring.targetPosition) &&
                 Finite(forceAppPointDistance) && detail::IsFinite(center);
    if (!valid) {
        ReportOnce(kBadValue, "WheelCollider on " + gameObject()->path() +
                                  " has a non-finite setting; the wheel is skipped");
        return;
    }
    detail::BodyState& body = *rb->link_.state;
    if (motorTorque != 0.0f) body.wakeRequested = true;
    bool asleep = !body.body->isActive() && !body.wakeRequested;

    float r = Finite(radius) ? std::max(radius, 0.01f) : 0.01f;
    float travel = Finite(suspensionDistance) ? std::max(suspensionDistance, 0.0f) : 0.0f;
    float inertia = 0.5f * std::max(mass, 0.01f) * r * r;
    float brake = std::max(brakeTorque, 0.0f);
    float damping = std::max(wheelDampingRate, 0.0f);
    const Transform* t = transform();
    Quaternion rot = t->rotation();
    Vector3 up = rot * Vector3::up;
    Vector3 heading = rot * (Quaternion::AngleAxis(steerAngle, Vector3::up) * Vector3::forward);

    auto spinFree = [&](float h) {
        float w = angularVelocity_ + (motorTorque - damping * angularVelocity_) / inertia * h;
        float stop = brake / inertia * h;
        angularVelocity_ = std::fabs(w) <= stop ? 0.0f : w - Sign(w) * stop;
    };

    if (!probed_ || asleep) {
        if (!probed_) {
            grounded_ = false;
            compression_ = 0.0f;
            hit_ = WheelHit{};
            hitCollider_.reset();
        }
        for (int i = 0; i < kSpinSubsteps; ++i)
            spinFree(dt / kSpinSubsteps);
        spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);
        return;
    }

    grounded_ = true;
    hitCollider_ = probeCollider_;
    float compression = std::clamp(travel + r - probeDistance_, 0.0f, travel);
    Collider* ground = probeCollider_.get();
    Rigidbody* groundBody = ground ? ground->attachedRigidbody() : nullptr;
    if (groundBody == rb) groundBody = nullptr;
    Vector3 point = probePoint_;
    Vector3 v = rb->GetPointVelocity(point);
    if (groundBody) v -= groundBody->GetPointVelocity(point);

    // How much mass the body puts behind a push at the contact along a
    // direction (its rotation included), at most its share among its grounded wheels:
    // the limits below keep stiff springs and dampers stable at the step length.
    Vector3 at = point + up * forceAppPointDistance;
    Vector3 com = rb->worldCenterOfMass();
    int wheelsDown = std::max(groundedWheelsOnBody, 1);
    // Every grounded wheel of the body pushes on the same motion, so each takes
    // its part of the mass (limits that only slow are safe to share out).
    auto pointMass = [&](const Vector3& dir) {
        btVector3 arm = detail::ToBt(at - com).cross(detail::ToBt(dir));
        float inv = body.body->getInvMass() + arm.dot(body.body->getInvInertiaTensorWorld() * arm);
        float whole = std::max(rb->mass, 0.001f);
        return inv > 0.0f ? std::min(1.0f / inv, whole) : whole;
    };
    auto effectiveMass = [&](const Vector3& dir) { return pointMass(dir) / wheelsDown; };

    // Suspension: spring about the target position plus damping of the
    // compression speed; the ground only pushes. The damper never does more
    // than stopping the compression within the step, and the spring is
    // softened where it would be too stiff for the step.
    float compressionSpeed = -Vector3::Dot(v, up);
    float target = std::clamp(suspensionSpring.targetPosition, 0.0f, 1.0f) * travel;
    float massUp = effectiveMass(up);
    float springMass = std::min(pointMass(up), std::max(rb->mass, 0.001f) / wheelsDown);
    float spring = std::min(std::max(suspensionSpring.spring, 0.0f), springMass / (dt * dt));
    float damper = std::max(suspensionSpring.damper, 0.0f);
    float load = std::max(0.0f, spring * (compression - target) +
                                    damper * compressionSpeed / (1.0f + damper * dt / massUp));

    // Contact frame on the ground.
    Vector3 n = probeNormal_;
    Vector3 fwd = heading - n * Vector3::Dot(heading, n);
    if (fwd.sqrMagnitude() < 1e-8f) fwd = Vector3::Cross(rot * Vector3::right, n);
    fwd = fwd.normalized();
    Vector3 side = Vector3::Cross(n, fwd);
    float vLong = Vector3::Dot(v, fwd);
    float vLat = Vector3::Dot(v, side);

    // Rolling direction: the wheel's spin and the body's motion meet through
    // the tyre force; the spin is integrated in substeps, the body sees the
    // average force.
    float h = dt / kSpinSubsteps;
    float massLong = effectiveMass(fwd);
    float coupling = 1.0f / massLong + r * r / inertia;
    float vl = vLong;
    float fxSum = 0.0f, slipSum = 0.0f;
    const WheelFrictionCurve& fc = forwardFriction;
    for (int i = 0; i < kSpinSubsteps; ++i) {
        float rim = angularVelocity_ * r;
        float reference = std::max({std::fabs(vl), std::fabs(rim), kReferenceSpeed});
        float slip = (vl - rim) / reference;
        float fx = -Sign(slip) * fc.Evaluate(slip) * std::max(fc.stiffness, 0.0f) * load;
        float stopping = std::fabs(vl - rim) / (h * coupling);
        fx = std::clamp(fx, -stopping, stopping);
        float w =
            angularVelocity_ + (motorTorque - fx * r - damping * angularVelocity_) / inertia * h;
        float stop = brake / inertia * h;
        angularVelocity_ = std::fabs(w) <= stop ? 0.0f : w - Sign(w) * stop;
        vl += fx / massLong * h;
        fxSum += fx;
        slipSum += slip;
    }
    float fx = fxSum / kSpinSubsteps;

    // Sideways: slip angle against the rolling speed.
    const WheelFrictionCurve& sc = sidewaysFriction;
    float sideSlip = std::atan2(vLat, std::max(std::fabs(vLong), kReferenceSpeed));
    float fy = -Sign(vLat) * sc.Evaluate(sideSlip) * std::max(sc.stiffness, 0.0f) * load;
    float lateralStop = effectiveMass(side) * std::fabs(vLat) / dt;
    fy = std::clamp(fy, -lateralStop, lateralStop);

    // One tyre cannot pass more than its best grip in any direction.
    float grip =
        std::max({fc.extremumValue * fc.stiffness, fc.asymptoteValue * fc.stiffness,
                  sc.extremumValue * sc.stiffness, sc.asymptoteValue * sc.stiffness, 0.0f}) *
        load;
    float total = std::sqrt(fx * fx + fy * fy);
    if (total > grip && total > 0.0f) {
        fx *= grip / total;
        fy *= grip / total;
    }

    Vector3 force = fwd * fx + side * fy + up * load;
    body.force += detail::ToBt(force);
    body.torque += detail::ToBt(Vector3::Cross(at - com, force));
    if (groundBody && groundBody->link_ && !groundBody->isKinematic) {
        detail::BodyState& other = *groundBody->link_.state;
        other.force -= detail::ToBt(force);
        other.torque -= detail::ToBt(Vector3::Cross(at - groundBody->worldCenterOfMass(), force));
    }

    compression_ = compression;
    hit_.point = point;
    hit_.normal = n;
    hit_.forwardDir = fwd;
    hit_.sidewaysDir = side;
    hit_.force = load;
    hit_.forwardSlip = slipSum / kSpinSubsteps;
    hit_.sidewaysSlip = sideSlip;
    spinAngle_ = std::fmod(spinAngle_ + angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);
}

}
