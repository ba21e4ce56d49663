/*
 * Turns the driver's stored inputs into wheel torques, steering angles and body forces in the
 * physics step, then reads the body and wheels back once a frame for the shown speed, gear, slip,
 * drift flag, drawn wheels and engine sound. Start binds the body and lines up the per-wheel
 * lists; without a body the physics step does nothing. The two loops meet in member fields: the
 * gear picked in a frame scales the torque of later physics steps, and the nitro tank drained in
 * the physics step decides the speed ceiling. The formulas sit in the two rule classes, so this
 * code mostly orders the steps and converts units.
 */
#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/physics/WheelHit.h"
#include "race/DriftPointController.h"
#include "race/RaceManager.h"
#include "vehicle/BikeDriveRules.h"
#include "vehicle/CarDriveRules.h"
#include "vehicle/CrashSounds.h"
#include "vehicle/Wheels.h"

namespace leanline {

using engine::Mathf;
using engine::Vector3;
using engine::WheelCollider;
using engine::WheelHit;

namespace {
// Slots in wheelColliders, wheelTransforms and wheelsComponent. WatchWheels subtracts kRearLeft
// from a slot to index its two rear slips, so the rear pair must stay adjacent and in this order.
constexpr size_t kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3;
// Extra top speed while nitro burns, display units.
constexpr float kNitroAddedSpeed = 15.0f;
}

// The strings are written out separately from the member names, so renaming a member does not
// rename its registered field. Running state such as currentGear and drifting is listed beside the
// tuning values.
void CarController::Reflect(engine::FieldList<CarController>& f) {
    using C = CarController;
    f.Field("_speedUnit", &C::_speedUnit);
    f.Field("wheelColliders", &C::wheelColliders);
    f.Field("wheelTransforms", &C::wheelTransforms);
    f.Field("wheelsComponent", &C::wheelsComponent);
    f.Field("engineTorque", &C::engineTorque).Range(0, 1e6f).Unit("N m");
    f.Field("boost", &C::boost).Range(0, 1e6f).Unit("N");
    f.Field("brakeTorque", &C::brakeTorque).Range(0, 1e6f).Unit("N m");
    f.Field("handbrakeTorque", &C::handbrakeTorque).Range(0, 1e6f).Unit("N m");
    f.Field("rearGripPulled", &C::rearGripPulled).Range(0.05f, 1);
    f.Field("maxSteerAngle", &C::maxSteerAngle).Range(0, 60).Unit("degrees");
    f.Field("highSpeedSteerAngle", &C::highSpeedSteerAngle).Range(0, 60).Unit("degrees");
    f.Field("topSpeed", &C::topSpeed).Range(1, 1000);
    f.Field("numberOfGears", &C::numberOfGears).Range(2, 20);
    f.Field("currentGear", &C::currentGear);
    f.Field("gearSpeeds", &C::gearSpeeds);
    f.Field("currentSpeed", &C::currentSpeed);
    f.Field("currentSteerAngle", &C::currentSteerAngle).Unit("degrees");
    f.Field("rigid", &C::rigid);
    f.Field("centerOfMass", &C::centerOfMass).Unit("m");
    f.Field("downforce", &C::downforce).Range(0, 1e6f).Unit("N s/m");
    f.Field("antiRollStiffness", &C::antiRollStiffness).Range(0, 1e7f).Unit("N/m");
    f.Field("wheelMass", &C::wheelMass).Range(1, 1000).Unit("kg");
    f.Field("suspensionSpring", &C::suspensionSpring).Range(1, 1e7f).Unit("N/m");
    f.Field("suspensionDamper", &C::suspensionDamper).Range(0, 1e6f).Unit("N s/m");
    f.Field("forwardSlipLimit", &C::forwardSlipLimit).Range(0, 100);
    f.Field("sidewaySlipLimit", &C::sidewaySlipLimit).Range(0, 100).Unit("rad");
    f.Field("engineAudioSource", &C::engineAudioSource);
    f.Field("engineSound", &C::engineSound);
    f.Field("crashSounds", &C::crashSounds);
    f.Field("controllable", &C::controllable);
    f.Field("reversing", &C::reversing);
    f.Field("drifting", &C::drifting);
    f.Field("usingNitro", &C::usingNitro);
    f.Field("enableNitro", &C::enableNitro);
    f.Field("nitroCapacity", &C::nitroCapacity).Range(0, 1);
    f.Field("nitroStrength", &C::nitroStrength).Range(0, 1000).Unit("m/s^2");
    f.Field("nitroDepletionRate", &C::nitroDepletionRate).Range(0, 100).Unit("1/s");
    f.Field("nitroRegenerationRate", &C::nitroRegenerationRate).Range(0, 100).Unit("1/s");
    f.Field("brakelightGroup", &C::brakelightGroup);
    f.Field("velocityDir", &C::velocityDir).Unit("m/s");
    f.Field("motorInput", &C::motorInput).Range(0, 1);
    f.Field("brakeInput", &C::brakeInput).Range(0, 1);
    f.Field("steerInput", &C::steerInput).Range(-1, 1);
    f.Field("handbrakeInput", &C::handbrakeInput).Range(0, 1);
}

// Null covers both a list that is too short and an empty slot. Callers test for it, so a car with
// a missing wheel still runs with the ones it has.
WheelCollider* CarController::wheel(size_t index) const {
    return index < wheelColliders.size() ? wheelColliders[index].get() : nullptr;
}

// Measured on the left side only, as the straight distance between the two colliders' positions;
// 2.5 m stands in when either is missing.
float CarController::wheelbase() const {
    const WheelCollider* front = wheel(kFrontLeft);
    const WheelCollider* rear = wheel(kRearLeft);
    if (!front || !rear) return 2.5f;
    return (front->transform()->position() - rear->transform()->position()).magnitude();
}

void CarController::Start() {
    rigid = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!rigid) {
        engine::Debug::LogError("CarController on " + gameObject()->path() +
                                " has no Rigidbody; the car cannot drive");
        // Leaves the gear table, wheel list and sound untouched. Update still runs afterwards and
        // copes: speed reads as zero and the gear table is built there.
        return;
    }
    rigid->SetCenterOfMass(centerOfMass);
    // Air drag is applied by hand in FixedUpdate and grows with the square of the speed; linear
    // drag on the body would come on top of it.
    rigid->drag = 0.0f;
    rigid->angularDrag = 0.05f;
    if (wheelColliders.size() != 4 ||
        std::any_of(wheelColliders.begin(), wheelColliders.end(), [](const auto& w) { return !w; }))
        engine::Debug::LogError("CarController on " + gameObject()->path() +
                                " needs four wheel colliders (front left, front right, rear "
                                "left, rear right)");
    // Takes one entry per collider, null ones included, so that an index means the same wheel in
    // both lists.
    wheelsComponent.clear();
    for (const auto& c : wheelColliders) {
        Wheels* w = c ? c->GetComponent<Wheels>() : nullptr;
        wheelsComponent.push_back(engine::Ref<Wheels>(w));
        if (w) w->SetupWheelCollider(wheelMass, suspensionSpring, suspensionDamper);
    }
    gearSpeeds = BikeDriveRules::BuildGearSpeeds(topSpeed, numberOfGears);
    currentGear = 1;
    if (engineAudioSource) {
        engineAudioSource->clip = engineSound;
        engineAudioSource->loop = true;
        engineAudioSource->spatialBlend = 1.0f;
        engineAudioSource->minDistance = 4.0f;
        engineAudioSource->Play();
    }
    if (brakelightGroup) brakelightGroup->SetActive(false);
    // Inside a race the start hands over control.
    if (controllable && RaceManager::instance) controllable = false;
}

// The speed comes first because both the shift and the engine pitch are worked out from it, and
// the shift comes before the sound so that the pitch fits the new gear.
void CarController::Update() {
    const float metres = rigid ? rigid->velocity().magnitude() : 0.0f;
    currentSpeed = std::fabs(BikeDriveRules::DisplaySpeed(metres, factor()));
    // Fills the table when Start returned early or it was emptied. A later change of topSpeed or
    // numberOfGears does not rebuild a table that already has two entries.
    if (gearSpeeds.size() < 2)
        gearSpeeds = BikeDriveRules::BuildGearSpeeds(topSpeed, numberOfGears);
    const WheelCollider* rear = wheel(kRearLeft);
    currentGear = BikeDriveRules::ShiftGears(currentGear, currentSpeed, rear ? rear->rpm() : 0.0f,
                                             gearSpeeds);
    WatchWheels();
    TurnDrawnWheels(engine::Time::deltaTime());
    EngineSound();
}

// The order matters. velocityDir feeds the reverse test in Drive and the coasting in Brake; Brake
// needs the reversing flag Drive sets and may cancel its motor torque; LimitSpeed follows Nitro so
// that it sees the tank as this step left it.
void CarController::FixedUpdate() {
    if (!rigid) return;
    velocityDir = transform()->InverseTransformDirection(rigid->velocity());
    if (controllable) {
        Drive();
        Steer();
    } else {
        // A wheel keeps the last torque written to it, so a car that loses control under throttle
        // would otherwise go on driving.
        for (size_t i = 0; i < wheelColliders.size(); ++i)
            if (WheelCollider* w = wheel(i)) w->motorTorque = 0.0f;
    }
    Brake();
    AntiRoll();
    const Vector3 v = rigid->velocity();
    const float speed = v.magnitude();
    // At 30 m/s the drag is 0.42 * 900 = 378 N. The threshold avoids taking a direction from a
    // velocity close to zero.
    if (speed > 0.01f) rigid->AddForce(-v.normalized() * CarDriveRules::DragForce(speed));
    // Pushes along the car's own down axis, not the world's, and grows linearly: 12 * 30 = 360 N
    // at 30 m/s with the default.
    rigid->AddForce(-transform()->up() * (downforce * speed));
    Nitro(engine::Time::fixedDeltaTime());
    LimitSpeed();
}

void CarController::Drive() {
    reversing = BikeDriveRules::ShouldReverse(brakeInput, velocityDir.z);
    // Taken from the body now and left unrounded; currentSpeed is rounded and only refreshed once
    // a frame.
    const float shown = rigid->velocity().magnitude() * factor();
    float torque = 0.0f, push = 0.0f;
    if (reversing) {
        // The brake pedal acts as the throttle here, at half of first-gear torque whatever gear is
        // shown: 1200 N m at full pedal gives -600, or -300 per rear wheel. At the limit the
        // torque simply stays 0.
        if (shown < BikeDriveRules::kReverseSpeedLimit)
            torque = -0.5f * CarDriveRules::WheelTorque(engineTorque, brakeInput, 1, numberOfGears);
    } else if (shown < topSpeed + (usingNitro && nitroCapacity > 0.0f ? kNitroAddedSpeed : 0.0f)) {
        // Third of six gears at full throttle keeps 84 %: 1200 becomes 1008 N m and the 3600 N
        // push becomes 3024 N. Past the ceiling, which nitro raises only while the tank holds
        // something, both stay 0.
        torque = CarDriveRules::WheelTorque(engineTorque, motorInput, currentGear, numberOfGears);
        push = CarDriveRules::WheelTorque(boost, motorInput, currentGear, numberOfGears);
    }
    bool rearOnGround = false;
    for (size_t i : {kRearLeft, kRearRight})
        if (WheelCollider* w = wheel(i)) {
            // Written on every controlled step, zero included, so no earlier torque lingers.
            w->motorTorque = 0.5f * torque;
            rearOnGround = rearOnGround || w->isGrounded();
        }
    // Acts on the body rather than through the tyres, so wheel grip does not limit it. One rear
    // wheel on the ground is enough, and reversing never pushes because push stays 0.
    if (push > 0.0f && rearOnGround) rigid->AddForce(transform()->forward() * push);
}

void CarController::Steer() {
    // topSpeed is in display units while the rule compares it with a speed in m/s.
    const float topMetres = topSpeed / factor();
    currentSteerAngle = CarDriveRules::SteerLock(maxSteerAngle, highSpeedSteerAngle,
                                                 rigid->velocity().magnitude(), topMetres);
    const float angle = currentSteerAngle * Mathf::Clamp(steerInput, -1.0f, 1.0f);
    for (size_t i : {kFrontLeft, kFrontRight})
        if (WheelCollider* w = wheel(i)) w->steerAngle = angle;
}

void CarController::Brake() {
    // While reversing, the pedal drives the car backwards, so it must not hold the wheels as well.
    const bool braking = controllable && !reversing && brakeInput > 0.0f;
    const float brake = braking ? 2.0f * brakeTorque * brakeInput : 0.0f;
    const float handbrake = controllable ? Mathf::Clamp01(handbrakeInput) : 0.0f;
    // With the default 2000 at full pedal, brake is 4000: each front wheel gets 1200 N m and each
    // rear wheel 800.
    for (size_t i : {kFrontLeft, kFrontRight})
        if (WheelCollider* w = wheel(i))
            w->brakeTorque = 0.5f * brake * CarDriveRules::kFrontBrakeShare;
    for (size_t i : {kRearLeft, kRearRight})
        if (WheelCollider* w = wheel(i)) {
            w->brakeTorque = 0.5f * brake * (1.0f - CarDriveRules::kFrontBrakeShare) +
                             handbrakeTorque * handbrake;
            // Set on every step, so grip returns to 1 once the handbrake is released or control is
            // taken away. Half pull with the default 0.25 gives 0.625.
            w->sidewaysFriction.stiffness = CarDriveRules::RearGrip(handbrake, rearGripPulled);
            // Overrides what Drive wrote earlier in this step; calling Brake before Drive would
            // let the engine fight the locked wheels.
            if (handbrake > 0.0f) w->motorTorque = 0.0f;
        }
    if (controllable) {
        const float coast = BikeDriveRules::CoastingForce(
            motorInput, brakeInput, rigid->velocity().magnitude(), velocityDir.z);
        if (coast != 0.0f) rigid->AddForce(transform()->forward() * coast);
    }
    // The lamps show while the driver brakes.
    if (brakelightGroup) {
        const bool lit = brakeInput > 0.0f;
        if (brakelightGroup->activeSelf() != lit) brakelightGroup->SetActive(lit);
    }
}

// Works axle by axle. Compressions of 0.10 m left and 0.04 m right at 9000 N/m give 540 N up on
// the left and 540 N down on the right, which resists the lean.
void CarController::AntiRoll() {
    const Vector3 up = transform()->up();
    for (auto [left, right] :
         {std::pair{kFrontLeft, kFrontRight}, std::pair{kRearLeft, kRearRight}}) {
        WheelCollider* l = wheel(left);
        WheelCollider* r = wheel(right);
        if (!l || !r) continue;
        const bool lg = l->isGrounded(), rg = r->isGrounded();
        if (!lg && !rg) continue;
        const float force =
            CarDriveRules::AntiRollForce(l->compression(), r->compression(), antiRollStiffness);
        // Each side is pushed only if its own wheel touches the ground, so an axle with one lifted
        // wheel gets a single force.
        if (lg) rigid->AddForceAtPosition(up * force, l->transform()->position());
        if (rg) rigid->AddForceAtPosition(-up * force, r->transform()->position());
    }
}

// Cuts in half a display unit above the limit and then sets the speed to the limit itself: at a
// top speed of 135 nothing happens up to 135.5, beyond which it returns to 135. The whole velocity
// is scaled, so its direction is kept, and vertical speed counts too.
void CarController::LimitSpeed() {
    const float limit =
        (reversing ? BikeDriveRules::kReverseSpeedLimit
                   : topSpeed + (usingNitro && nitroCapacity > 0.0f ? kNitroAddedSpeed : 0.0f)) /
        factor();
    const Vector3 v = rigid->velocity();
    if (v.magnitude() > limit + 0.5f / factor()) rigid->SetVelocity(v.normalized() * limit);
}

// Burning needs the switch, fuel, throttle and control together. Refilling needs the switch off,
// so holding it on an empty tank regains nothing. By default a full tank lasts 4 s and refills in
// 10 s.
void CarController::Nitro(float dt) {
    if (!enableNitro) return;
    if (usingNitro && nitroCapacity > 0.0f && motorInput > 0.0f && controllable) {
        nitroCapacity = std::max(0.0f, nitroCapacity - nitroDepletionRate * dt);
        // Acceleration mode makes nitroStrength independent of the body's mass.
        rigid->AddForce(transform()->forward() * nitroStrength, engine::ForceMode::Acceleration);
    } else if (!usingNitro) {
        nitroCapacity = std::min(1.0f, nitroCapacity + nitroRegenerationRate * dt);
    }
}

void CarController::WatchWheels() {
    float rearSlip[2] = {0.0f, 0.0f};
    for (size_t i = 0; i < wheelColliders.size(); ++i) {
        const WheelCollider* c = wheel(i);
        if (!c) continue;
        WheelHit hit;
        c->GetGroundHit(hit);
        const bool slipping = BikeDriveRules::WheelSlips(hit.forwardSlip, hit.sidewaysSlip,
                                                         forwardSlipLimit, sidewaySlipLimit);
        if (i < wheelsComponent.size() && wheelsComponent[i])
            wheelsComponent[i]->shouldEmit = slipping;
        // Maps slots 2 and 3 to 0 and 1. A missing rear wheel leaves its slip at 0, so the other
        // one alone decides the drift.
        if (i == kRearLeft || i == kRearRight) rearSlip[i - kRearLeft] = hit.sidewaysSlip;
    }
    const float metres = rigid ? rigid->velocity().magnitude() : 0.0f;
    drifting = CarDriveRules::IsDrifting(rearSlip[0], rearSlip[1], metres);
    if (auto* scorer = GetComponent<DriftPointController>()) scorer->drifting = drifting;
}

// Copies each collider's world pose outright, so nothing is accumulated and the frame time is not
// needed. Stops at the shorter of the two lists.
void CarController::TurnDrawnWheels(float) {
    for (size_t i = 0; i < wheelColliders.size() && i < wheelTransforms.size(); ++i) {
        engine::Transform* t = wheelTransforms[i].get();
        const WheelCollider* c = wheel(i);
        if (!t || !c) continue;
        Vector3 position;
        engine::Quaternion rotation;
        c->GetWorldPose(position, rotation);
        t->SetPosition(position);
        t->SetRotation(rotation);
    }
}

void CarController::EngineSound() {
    if (!engineAudioSource) return;
    const float pitch = BikeDriveRules::EnginePitchTarget(currentSpeed, currentGear, gearSpeeds);
    // Moves by at most 0.05 a call, which spreads the pitch jump of a shift over several frames.
    engineAudioSource->pitch = Mathf::MoveTowards(engineAudioSource->pitch, pitch, 0.05f);
    // The target runs from 0.5 with the throttle released to 1 at full throttle.
    engineAudioSource->volume =
        Mathf::MoveTowards(engineAudioSource->volume, std::fabs(motorInput) * 0.5f + 0.5f, 0.05f);
}

// One wheel on such a surface is enough; the list is empty before Start, which gives false.
bool CarController::OnPenaltySurface() const {
    return std::any_of(wheelsComponent.begin(), wheelsComponent.end(),
                       [](const engine::Ref<Wheels>& w) { return w && w->wheelOnPenaltySurface; });
}

void CarController::OnCollisionEnter(const engine::Collision& collision) {
    PlayCrashSounds(collision, crashSounds, currentSpeed);
}

}
