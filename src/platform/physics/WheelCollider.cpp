/*
 * Simulates wheels as rays cast down from a body, with a sprung suspension and a tyre at the point
 * each ray hits. ProbeGround must run first in a step, as it stores the hit that SimulateBody
 * reads. SimulateBody then solves the wheels of one body together on working copies of its
 * velocity, so that they feel each other's pushes. The result is added to the body's force and
 * torque, with the reaction going to a movable ground body. Spin, compression and contact data
 * stay on the wheel for the getters.
 */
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

// Zero gives 0 rather than 1, so a wheel at rest gets no push from a brake.
float Sign(float v) {
    return v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
}

bool Finite(float v) {
    return std::isfinite(v);
}
}

WheelCollider::~WheelCollider() {
    // Find can come back null, and then there is nothing to unregister from.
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
    // Drops the last contact so that a disabled wheel does not report ground, and the probe so
    // that it cannot be used again. The spin is kept.
    grounded_ = false;
    probed_ = false;
    hit_ = WheelHit{};
    hitCollider_.reset();
}

float WheelCollider::rpm() const {
    return angularVelocity_ * 60.0f / (2.0f * Mathf::PI);
}

bool WheelCollider::GetGroundHit(WheelHit& hit) const {
    // The collider is checked as well as the flag, because it is held by a Ref that may have gone
    // empty since the step.
    if (!grounded_ || !hitCollider_) {
        hit = WheelHit{};
        return false;
    }
    hit = hit_;
    hit.collider = hitCollider_.get();
    return true;
}

// The hub hangs below the centre by the travel not taken up: 0.3 m of travel compressed by 0.1 m
// puts it 0.2 m down. Reading the rotation from the right, the wheel spins about its axle, is then
// steered, and last follows the object.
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
    // Cleared before anything can fail, so each early return leaves the wheel counted as airborne
    // for this step.
    probed_ = false;
    Rigidbody* rb = FindBody();
    if (!rb) return false;
    // Written as a negation so that NaN is reported too.
    if (!(radius > 0.0f))
        ReportOnce(kBadRadius, "WheelCollider on " + gameObject()->path() + " has radius " +
                                   std::to_string(radius) + "; using 0.01 m");
    if (suspensionDistance < 0.0f)
        ReportOnce(kBadTravel, "WheelCollider on " + gameObject()->path() +
                                   " has a negative suspension distance; using 0");
    // SimulateBody repeats these fallbacks and subtracts the probed distance from travel + r, so
    // the two places must change together.
    float r = Finite(radius) ? std::max(radius, 0.01f) : 0.01f;
    float travel = Finite(suspensionDistance) ? std::max(suspensionDistance, 0.0f) : 0.0f;
    const Transform* t = transform();
    Vector3 up = t->rotation() * Vector3::up;
    Vector3 top = t->TransformPoint(center);
    PhysicsWorld& world = PhysicsWorld::Get();
    std::uint32_t mask = world.layerMatrix().MaskOf(gameObject()->layer());
    RaycastHit h;
    // The ray reaches the bottom of the fully extended wheel: 0.3 m of travel and a 0.5 m radius
    // make it 0.8 m long.
    if (!world.Raycast(top, -up, travel + r, mask, h, rb)) return false;
    probed_ = true;
    probeDistance_ = h.distance;
    probePoint_ = h.point;
    probeNormal_ = h.normal;
    probeCollider_ = Ref<Collider>(h.collider);
    return true;
}

namespace {
// One grounded wheel's contact in the body's solve. Impulses in N s.
struct Contact {
    WheelCollider* wheel;
    btVector3 r;                   // from the body's centre of mass to the force point
    btVector3 n, f, s;             // ground normal, rolling and sideways directions
    btVector3 groundVelocity;      // of the ground at the contact
    float bias = 0, softness = 0;  // spring as a soft constraint (velocity, s/kg)
    bool sprung = false;
    float massN = 0, massS = 0, massF = 0;  // 1 / effective mass along each direction
    float inertia = 1, radius = 0.3f;
    float spin = 0;                          // wheel spin, rad/s
    float limitF = 0, limitS = 0, grip = 0;  // friction coefficients x stiffness
    // Totals over the sweeps, not single steps. Limits apply to the total, so a later sweep can
    // take back what an earlier one gave too much.
    float pN = 0, pF = 0, pS = 0, pBrake = 0;
    float brake = 0;
    float rollingSpeed = 0;  // ground speed along f before the solve, m/s
};

btVector3 PointVelocity(const btVector3& v, const btVector3& w, const btVector3& r) {
    return v + w.cross(r);
}
}

bool WheelCollider::Validate() const {
    // Radius and suspension distance are left out because the code that uses them replaces
    // non-finite values itself.
    bool valid = Finite(mass) && Finite(motorTorque) && Finite(brakeTorque) && Finite(steerAngle) &&
                 Finite(wheelDampingRate) && Finite(suspensionSpring.spring) &&
                 Finite(suspensionSpring.damper) && Finite(suspensionSpring.targetPosition) &&
                 Finite(forceAppPointDistance) && detail::IsFinite(center);
    if (!valid)
        ReportOnce(kBadValue, "WheelCollider on " + gameObject()->path() +
                                  " has a non-finite setting; the wheel is skipped");
    return valid;
}

void WheelCollider::SimulateBody(Rigidbody& rb, const std::vector<WheelCollider*>& wheels,
                                 float dt) {
    // Also turns away a NaN step; later lines divide by dt.
    if (!(dt > 0.0f) || !rb.link_ || !rb.link_->inWorld) return;
    detail::BodyState& body = *rb.link_.state;
    btRigidBody& bt = *body.body;
    bool driven = false;
    for (WheelCollider* w : wheels)
        driven = driven || (w->motorTorque != 0.0f && w->Validate());
    if (driven) body.wakeRequested = true;
    bool asleep = !bt.isActive() && !body.wakeRequested;
    bool dynamic = !body.kinematic;

    // The body's velocity as it will be before contacts: the forces asked
    // for this step (gravity, the game's pushes) already in.
    float invMass = dynamic ? bt.getInvMass() : 0.0f;
    btMatrix3x3 invInertia =
        dynamic ? bt.getInvInertiaTensorWorld() : btMatrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0);
    btVector3 v = bt.getLinearVelocity();
    btVector3 w = bt.getAngularVelocity();
    if (dynamic && !asleep) {
        // Only the local copies change here. With this step's gravity already in them, the springs
        // answer it in the same step.
        v += (bt.getGravity() + body.force * invMass) * dt * bt.getLinearFactor();
        w += invInertia * body.torque * dt;
    }
    btVector3 com = bt.getWorldTransform().getOrigin();
    // Gives the speed gained along d at point r per unit of impulse. A push through the centre of
    // mass meets invMass alone; a lever arm adds the turning it causes.
    auto along = [&](const btVector3& r, const btVector3& d) {
        btVector3 rd = r.cross(d);
        return invMass + rd.dot(invInertia * rd);
    };

    std::vector<Contact> contacts;
    contacts.reserve(wheels.size());
    for (WheelCollider* wheel : wheels) {
        if (!wheel->Validate()) continue;
        WheelCollider& wc = *wheel;
        float r = Finite(wc.radius) ? std::max(wc.radius, 0.01f) : 0.01f;
        float travel = Finite(wc.suspensionDistance) ? std::max(wc.suspensionDistance, 0.0f) : 0.0f;
        // A solid disc: 20 kg at 0.5 m gives 2.5 kg m², so 100 N m of drive over 0.02 s adds 0.8
        // rad/s before damping.
        float inertia = 0.5f * std::max(wc.mass, 0.01f) * r * r;
        float damping = std::max(wc.wheelDampingRate, 0.0f);
        // Drive and bearing friction act on the spin first; brakes and the tyre
        // are solved with the body below.
        wc.angularVelocity_ += (wc.motorTorque - damping * wc.angularVelocity_) / inertia * dt;
        // Without a contact to solve, just the brake is left to act on the spin. A sleeping body's
        // wheels keep the contact of their last solved step, while a wheel with no probe hit is
        // cleared to airborne.
        if (!wc.probed_ || asleep) {
            if (!wc.probed_) {
                wc.grounded_ = false;
                wc.compression_ = 0.0f;
                wc.hit_ = WheelHit{};
                wc.hitCollider_.reset();
            }
            float stop = std::max(wc.brakeTorque, 0.0f) / inertia * dt;
            float s0 = wc.angularVelocity_;
            // The brake may stop the wheel but not reverse it: if it can take off 0.4 rad/s, a
            // spin of 0.3 becomes 0, not -0.1.
            wc.angularVelocity_ = std::fabs(s0) <= stop ? 0.0f : s0 - Sign(s0) * stop;
            continue;
        }
        const Transform* t = wc.transform();
        Quaternion rot = t->rotation();
        Vector3 up = rot * Vector3::up;
        Vector3 heading =
            rot * (Quaternion::AngleAxis(wc.steerAngle, Vector3::up) * Vector3::forward);
        Vector3 n = wc.probeNormal_;
        Vector3 fwd = heading - n * Vector3::Dot(heading, n);
        // When the heading points almost straight along the normal, its projection is too short to
        // normalize, so the rolling direction is taken from the axle instead.
        if (fwd.sqrMagnitude() < 1e-8f) fwd = Vector3::Cross(rot * Vector3::right, n);
        fwd = fwd.normalized();
        Vector3 side = Vector3::Cross(n, fwd);

        Contact c;
        c.wheel = wheel;
        // Raising the point towards the height of the centre of mass shortens the lever arm, so
        // tyre forces tilt the body less.
        Vector3 at = wc.probePoint_ + up * wc.forceAppPointDistance;
        c.r = detail::ToBt(at) - com;
        c.n = detail::ToBt(n);
        c.f = detail::ToBt(fwd);
        c.s = detail::ToBt(side);
        Collider* ground = wc.probeCollider_.get();
        Rigidbody* groundBody = ground ? ground->attachedRigidbody() : nullptr;
        // A hit on the body itself is treated as unmoving ground, with no second body to push back
        // on.
        if (groundBody == &rb) groundBody = nullptr;
        c.groundVelocity = groundBody ? detail::ToBt(groundBody->GetPointVelocity(wc.probePoint_))
                                      : btVector3(0, 0, 0);
        c.inertia = inertia;
        c.radius = r;
        c.spin = wc.angularVelocity_;
        c.brake = std::max(wc.brakeTorque, 0.0f) * dt;

        // Suspension as a soft constraint along the ground normal: an
        // implicit spring-damper, stable for any stiffness at this step.
        float compression = std::clamp(travel + r - wc.probeDistance_, 0.0f, travel);
        // The target is a fraction of the travel: 0.5 of 0.3 m puts the spring's zero force at
        // 0.15 m of compression.
        float target = std::clamp(wc.suspensionSpring.targetPosition, 0.0f, 1.0f) * travel;
        float k = std::max(wc.suspensionSpring.spring, 0.0f);
        float damper = std::max(wc.suspensionSpring.damper, 0.0f);
        float slant = std::max(Vector3::Dot(up, n), 0.1f);
        float stiffness = k * dt + damper;
        // With neither spring nor damper the wheel carries no load, and so has no grip either,
        // since the tyre limits scale with load.
        if (stiffness > 0.0f) {
            c.sprung = true;
            // At rest along the normal the impulse settles at bias / softness = k * (compression -
            // target) * slant * dt, the plain spring force over the step. For k = 35000, 0.1 m and
            // a slant of 1 that is 3500 N, or 70 N s at 0.02 s.
            c.bias = k * (compression - target) * slant / stiffness;
            c.softness = 1.0f / (dt * stiffness);
        }
        c.massN = along(c.r, c.n);
        // The extra term is the wheel's own spin giving way at the rim, so a light wheel takes
        // less impulse to match the ground.
        c.massF = along(c.r, c.f) + r * r / inertia;
        c.massS = along(c.r, c.s);

        // Slips from the motion before the contact forces (see docs/physics.md).
        btVector3 vp = PointVelocity(v, w, c.r) - c.groundVelocity;
        float vLong = vp.dot(c.f), vLat = vp.dot(c.s);
        // A driven wheel whose rim outruns the ground has negative slip: 10 m/s over ground with a
        // 12 m/s rim gives -2 / 12, about -0.17.
        float rim = c.spin * r;
        float forwardSlip =
            (vLong - rim) / std::max({std::fabs(vLong), std::fabs(rim), kReferenceSpeed});
        // An angle in radians: 1 m/s sideways at 10 m/s forward is about 0.1.
        float sideSlip = std::atan2(vLat, std::max(std::fabs(vLong), kReferenceSpeed));
        const WheelFrictionCurve& fc = wc.forwardFriction;
        const WheelFrictionCurve& sc = wc.sidewaysFriction;
        // Evaluate uses the size of the slip, so its sign does not matter. The coefficients stay
        // fixed during the sweeps; only the load scales them.
        c.limitF = fc.Evaluate(forwardSlip) * std::max(fc.stiffness, 0.0f);
        c.limitS = sc.Evaluate(sideSlip) * std::max(sc.stiffness, 0.0f);
        c.grip =
            std::max({fc.extremumValue * fc.stiffness, fc.asymptoteValue * fc.stiffness,
                      sc.extremumValue * sc.stiffness, sc.asymptoteValue * sc.stiffness, 0.0f});
        c.rollingSpeed = vLong;
        wc.grounded_ = true;
        wc.hitCollider_ = wc.probeCollider_;
        wc.compression_ = compression;
        wc.hit_.point = wc.probePoint_;
        wc.hit_.normal = n;
        wc.hit_.forwardDir = fwd;
        wc.hit_.sidewaysDir = side;
        wc.hit_.forwardSlip = forwardSlip;
        wc.hit_.sidewaysSlip = sideSlip;
        contacts.push_back(c);
    }

    // A kinematic body is posed, not pushed: its grounded wheels roll with
    // the ground and carry no load.
    if (!dynamic) {
        // Rolling without slip: 10 m/s on a 0.5 m radius is 20 rad/s, whatever the motor or brake
        // did above.
        for (Contact& c : contacts) {
            c.wheel->angularVelocity_ = c.rollingSpeed / c.radius;
            c.wheel->hit_.force = 0.0f;
        }
        for (WheelCollider* wheel : wheels)
            wheel->spinAngle_ = std::fmod(
                wheel->spinAngle_ + wheel->angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);
        return;
    }

    // Changes the shared velocity at once, so the next contact solved already sees this push.
    // Adding the impulse to the contact's total is left to the caller.
    auto push = [&](Contact& c, const btVector3& dir, float impulse) {
        v += dir * (impulse * invMass);
        w += invInertia * c.r.cross(dir) * impulse;
    };
    // The suspensions first (their loads set the grip), then the tyres; a
    // few sweeps over the body's wheels settle their coupling.
    constexpr int kIterations = 8;
    for (int it = 0; it < kIterations; ++it)
        for (Contact& c : contacts) {
            if (!c.sprung) continue;
            float u = (PointVelocity(v, w, c.r) - c.groundVelocity).dot(c.n);
            // Solves for the change that makes normal speed plus softness times the total impulse
            // equal the bias. The floor at zero below lets the suspension push off the ground but
            // not pull on it.
            float d = -(u + c.softness * c.pN - c.bias) / (c.massN + c.softness);
            float next = std::max(c.pN + d, 0.0f);
            push(c, c.n, next - c.pN);
            c.pN = next;
        }
    for (int it = 0; it < kIterations; ++it)
        for (Contact& c : contacts) {
            float loadImpulse = c.pN;
            // Brake: holds the spin up to its torque.
            float brakeDelta = -c.spin * c.inertia;
            // The wanted change would stop the spin outright; clamping the running total to torque
            // times dt lets a strong brake lock the wheel and a weak one only slow it.
            float brakeNext = std::clamp(c.pBrake + brakeDelta, -c.brake, c.brake);
            c.spin += (brakeNext - c.pBrake) / c.inertia;
            c.pBrake = brakeNext;
            // Rolling direction: ground speed against rim speed.
            btVector3 vp = PointVelocity(v, w, c.r) - c.groundVelocity;
            float u = vp.dot(c.f) - c.spin * c.radius;
            float maxF = c.limitF * loadImpulse;
            // Aims for no sliding between rim and ground, within what the load allows at this
            // slip.
            float nextF = std::clamp(c.pF - u / c.massF, -maxF, maxF);
            float dF = nextF - c.pF;
            push(c, c.f, dF);
            // The reaction on the wheel: pushing the body forward slows the spin, which is how
            // motor torque reaches the road.
            c.spin -= dF * c.radius / c.inertia;
            c.pF = nextF;
            // Sideways.
            vp = PointVelocity(v, w, c.r) - c.groundVelocity;
            float maxS = c.limitS * loadImpulse;
            float nextS = std::clamp(c.pS - vp.dot(c.s) / c.massS, -maxS, maxS);
            // One tyre passes no more than its best grip in any direction.
            float total = std::sqrt(nextF * nextF + nextS * nextS);
            float most = c.grip * loadImpulse;
            if (total > most && total > 0.0f) {
                // Impulses of 3 forward and 4 sideways make 5; if 4 is the most allowed, both
                // shrink by 0.8 to 2.4 and 3.2. The forward part was already applied and needs a
                // correcting push, while the sideways one has not been and is just reduced.
                float scale = most / total;
                float fixF = nextF * scale - nextF;
                push(c, c.f, fixF);
                c.spin -= fixF * c.radius / c.inertia;
                c.pF = nextF * scale;
                nextS *= scale;
            }
            push(c, c.s, nextS - c.pS);
            c.pS = nextS;
        }

    // Hand the result over as forces at the contacts.
    for (Contact& c : contacts) {
        WheelCollider& wc = *c.wheel;
        btVector3 impulse = c.n * c.pN + c.f * c.pF + c.s * c.pS;
        // Spread over the step, the force delivers the solved impulse when the body is integrated,
        // so v and w are not written back and the effect is not counted twice.
        btVector3 force = impulse / dt;
        if (dynamic) {
            body.force += force;
            body.torque += c.r.cross(force);
        }
        Collider* ground = wc.probeCollider_.get();
        Rigidbody* groundBody = ground ? ground->attachedRigidbody() : nullptr;
        // Movable ground gets the opposite force, with its torque taken about its own centre, and
        // is woken so that it responds.
        if (groundBody && groundBody != &rb && groundBody->link_ && !groundBody->isKinematic) {
            detail::BodyState& other = *groundBody->link_.state;
            btVector3 at = com + c.r;
            other.force -= force;
            other.torque -= (at - other.body->getWorldTransform().getOrigin()).cross(force);
            other.wakeRequested = true;
        }
        wc.angularVelocity_ = c.spin;
        wc.hit_.force = c.pN / dt;
    }
    // Airborne wheels turn too. The remainder keeps the angle small enough for float precision,
    // and keeps its sign, so a wheel rolling backwards gives negative degrees.
    for (WheelCollider* wheel : wheels)
        wheel->spinAngle_ =
            std::fmod(wheel->spinAngle_ + wheel->angularVelocity_ * dt * Mathf::Rad2Deg, 360.0f);
}

}
