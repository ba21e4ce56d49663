/*
 * Turns stored rider inputs into wheel torques, steering and body forces, and drives the bike's
 * looks and sounds from the result. Start prepares the rigidbody, wheels, gears and audio; after
 * that Update handles what is seen and heard, while FixedUpdate does the physics. The two meet in
 * shared fields: the physics step reads the currentSpeed left by the last frame, and passes
 * reversing, speedLimit, topSpeed and velocityDir on to its own next step. Losing rider control
 * stops only Ride, so the speed limit, downforce and lean keep running. Gear choice, steering lock
 * and nitro burn are worked out by BikeDriveRules.
 */
#include "vehicle/Motorbike_Controller.h"

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RaycastHit.h"
#include "platform/render/ParticleSystem.h"
#include "race/DriftPointController.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "vehicle/BikeDriveRules.h"
#include "vehicle/ChassisPlaybackSeam.h"
#include "vehicle/CrashSounds.h"
#include "vehicle/VehicleSoundSeam.h"
#include "vehicle/Wheels.h"

namespace leanline {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;
using engine::WheelCollider;
using engine::WheelHit;

// Pairs each member with a name, and where it matters a range and a unit. Live state such as
// currentSpeed and lean is listed beside the tuning values. The lower bound of 2 on numberOfGears
// matches ShiftGears, which rebuilds any table with fewer than two entries.
void Motorbike_Controller::Reflect(engine::FieldList<Motorbike_Controller>& f) {
    using M = Motorbike_Controller;
    f.Field("_speedUnit", &M::_speedUnit);
    f.Field("frontWheelTransform", &M::frontWheelTransform);
    f.Field("rearWheelTransform", &M::rearWheelTransform);
    f.Field("wheeltransformList", &M::wheeltransformList);
    f.Field("frontWheelCollider", &M::frontWheelCollider);
    f.Field("rearWheelCollider", &M::rearWheelCollider);
    f.Field("wheelcolliderList", &M::wheelcolliderList);
    f.Field("wheelsComponent", &M::wheelsComponent);
    f.Field("forwardSlipLimit", &M::forwardSlipLimit).Range(0, 100);
    f.Field("sidewaySlipLimit", &M::sidewaySlipLimit).Range(0, 100);
    f.Field("engineTorque", &M::engineTorque).Range(0, 1e6f).Unit("N m");
    f.Field("brakeTorque", &M::brakeTorque).Range(0, 1e6f).Unit("N m");
    f.Field("maxSteerAngle", &M::maxSteerAngle).Range(0, 89).Unit("degrees");
    f.Field("topSpeed", &M::topSpeed).Range(1, 1000);
    f.Field("boost", &M::boost).Range(0, 1e6f).Unit("N");
    f.Field("currentSpeed", &M::currentSpeed);
    f.Field("currentSteerAngle", &M::currentSteerAngle).Unit("degrees");
    f.Field("brakeForce", &M::brakeForce).Range(0, 1e6f).Unit("N");
    f.Field("numberOfGears", &M::numberOfGears).Range(2, 20);
    f.Field("currentGear", &M::currentGear);
    f.Field("gearSpeeds", &M::gearSpeeds);
    f.Field("rigid", &M::rigid);
    f.Field("centerOfMass", &M::centerOfMass).Unit("m");
    f.Field("downforce", &M::downforce).Range(0, 1e6f).Unit("N s/m");
    f.Field("leanAmount", &M::leanAmount);
    f.Field("maxLeanAngle", &M::maxLeanAngle).Range(0, 89).Unit("degrees");
    f.Field("leanDamping", &M::leanDamping).Range(0, 1000).Unit("1/s");
    f.Field("steerHelper", &M::steerHelper).Range(0, 1);
    f.Field("traction", &M::traction).Range(0, 100);
    f.Field("lean", &M::lean).Unit("degrees");
    f.Field("engineAudioSource", &M::engineAudioSource);
    f.Field("nitroAudioSource", &M::nitroAudioSource);
    f.Field("engineSound", &M::engineSound);
    f.Field("nitroSound", &M::nitroSound);
    f.Field("crashSounds", &M::crashSounds);
    f.Field("controllable", &M::controllable);
    f.Field("reversing", &M::reversing);
    f.Field("enableSlipstream", &M::enableSlipstream);
    f.Field("enableNitro", &M::enableNitro);
    f.Field("usingNitro", &M::usingNitro);
    f.Field("chassis", &M::chassis);
    f.Field("handlebars", &M::handlebars);
    f.Field("brakelightGroup", &M::brakelightGroup);
    f.Field("speedLimit", &M::speedLimit);
    f.Field("velocityDir", &M::velocityDir).Unit("m/s");
    f.Field("currentRotation", &M::currentRotation).Unit("degrees");
    f.Field("topspeedCache", &M::topspeedCache);
    f.Field("slipstreamRayHeight", &M::slipstreamRayHeight).Unit("m");
    f.Field("slipstreamRayLength", &M::slipstreamRayLength).Range(0, 1000).Unit("m");
    f.Field("slipstreamStrength", &M::slipstreamStrength).Unit("m/s^2");
    f.Field("nitroStrength", &M::nitroStrength).Unit("m/s^2");
    f.Field("nitroRegenerationRate", &M::nitroRegenerationRate).Range(0, 100).Unit("1/s");
    f.Field("nitroDepletionRate", &M::nitroDepletionRate).Range(0, 100).Unit("1/s");
    f.Field("nitroCapacity", &M::nitroCapacity).Range(0, 1);
    f.Field("nitroAddedSpeed", &M::nitroAddedSpeed).Range(0, 1000);
    f.Field("nitroTopSpeed", &M::nitroTopSpeed);
    f.Field("nitroGroup", &M::nitroGroup);
    f.Field("motorInput", &M::motorInput).Range(0, 1);
    f.Field("brakeInput", &M::brakeInput).Range(0, 1);
    f.Field("steerInput", &M::steerInput).Range(-1, 1);
}

// SetupGears and SetupMisc both read topSpeed, so they must run before Nitro starts to overwrite
// it.
void Motorbike_Controller::Start() {
    SetupRigidbody();
    SetupWheels();
    SetupGears();
    SetupAudio();
    SetupMisc();
}

void Motorbike_Controller::SetupRigidbody() {
    // The component on this object replaces whatever was assigned to rigid before. If there is
    // none, FixedUpdate returns at once, which is why the physics helpers it calls can mostly use
    // rigid without a check.
    rigid = engine::Ref<engine::Rigidbody>(GetComponent<engine::Rigidbody>());
    if (!rigid) {
        engine::Debug::LogError("Motorbike_Controller on " + gameObject()->path() +
                                " has no Rigidbody; the bike cannot ride");
        return;
    }
    rigid->SetCenterOfMass(centerOfMass);
    // The bike never rolls. The roll is held here, not by the physics
    // engine's rotation freeze: a body with a frozen axis gets wild spins
    // from the engine's gyroscopic solve (teleport-like jumps of up to a
    // hundred degrees in one step). LeanChassis removes the roll and the roll
    // rate every physics step instead.
    rigid->drag = 0.01f;
    rigid->angularDrag = 0.0f;
    rigid->maxAngularVelocity = 2.0f;
}

// Builds three parallel lists in which index 0 is the front wheel and index 1 the rear. Clearing
// them first lets the set-up run again without duplicates.
void Motorbike_Controller::SetupWheels() {
    wheeltransformList.clear();
    wheelcolliderList.clear();
    wheelsComponent.clear();
    auto add = [this](const engine::Ref<engine::Transform>& t,
                      const engine::Ref<WheelCollider>& c) {
        wheeltransformList.push_back(t);
        wheelcolliderList.push_back(c);
        Wheels* w = c ? c->GetComponent<Wheels>() : nullptr;
        // An empty entry is stored even when the collider or its Wheels component is absent,
        // because WheelSpin and WheelAllignment use one index across the lists. Skipping the entry
        // would pair a wheel with its neighbour's parts.
        wheelsComponent.push_back(engine::Ref<Wheels>(w));
        if (w) w->SetupWheelCollider(150.0f, 60000.0f, 4500.0f);
    };
    add(frontWheelTransform, frontWheelCollider);
    add(rearWheelTransform, rearWheelCollider);
    if (!frontWheelCollider || !rearWheelCollider)
        engine::Debug::LogError("Motorbike_Controller on " + gameObject()->path() +
                                " needs a front and a rear wheel collider");
}

// Runs from Start, and again from ShiftGears when the table is too short. The table is built from
// topSpeed as it stands at that moment; a later nitro raise does not rebuild it.
void Motorbike_Controller::SetupGears() {
    gearSpeeds = BikeDriveRules::BuildGearSpeeds(topSpeed, numberOfGears);
    currentGear = 1;
}

void Motorbike_Controller::SetupAudio() {
    auto setup = [](engine::AudioSource& source, const engine::AssetRef<engine::AudioClip>& clip) {
        source.clip = clip;
        source.loop = true;
        source.spatialBlend = 1.0f;
        source.minDistance = 3.0f;
    };
    if (engineAudioSource) {
        setup(*engineAudioSource, engineSound);
        // The engine loop runs from the start and EngineSound only bends its pitch and volume. The
        // nitro loop below stays stopped until Nitro first burns.
        engineAudioSource->Play();
    }
    if (nitroAudioSource) {
        setup(*nitroAudioSource, nitroSound);
        nitroAudioSource->Stop();
    }
}

void Motorbike_Controller::SetupMisc() {
    // topspeedCache keeps the normal top speed, since Nitro writes to topSpeed itself. With the
    // defaults the normal value is 150 and nitroTopSpeed becomes 150 + 20 = 170.
    topspeedCache = speedLimit = topSpeed;
    nitroTopSpeed = topSpeed + nitroAddedSpeed;
    if (brakelightGroup) brakelightGroup->SetActive(false);
    if (nitroGroup) {
        // The group stays active but its particle systems do not emit by themselves; particles
        // come from the Emit calls in Nitro.
        nitroGroup->SetActive(true);
        engine::Transform* group = nitroGroup->transform();
        for (int i = 0; i < group->childCount(); ++i)
            if (auto* ps = group->GetChild(i)->GetComponent<engine::ParticleSystem>())
                ps->enableEmission = false;
    }
    // Inside a race the start hands over control.
    if (controllable && RaceManager::instance) controllable = false;
}

// currentSpeed is refreshed last, so the gear and engine pitch chosen here follow the speed of the
// frame before.
void Motorbike_Controller::Update() {
    ShiftGears();
    WheelSpin();
    WheelAllignment(engine::Time::deltaTime());
    currentSpeed = CalculateSpeed();
}

// The order matters. SpeedLimiter must follow Ride, because it clears the motor torque Ride has
// just set. velocityDir is taken at the end, so the braking and reversing decisions in Ride work
// from the previous step's motion.
void Motorbike_Controller::FixedUpdate() {
    if (!rigid) return;
    Ride();
    SpeedLimiter();
    WheelAllignment(engine::Time::deltaTime());
    ApplyDownforce();
    LeanChassis();
    velocityDir = CalculateVelocityDirection();
}

void Motorbike_Controller::ShiftGears() {
    // Covers an empty or one-entry table, so the gear rules below get one that SetupGears has just
    // built.
    if (gearSpeeds.size() < 2) SetupGears();
    const float rpm = rearWheelCollider ? rearWheelCollider->rpm() : 0.0f;
    currentGear = BikeDriveRules::ShiftGears(currentGear, currentSpeed, rpm, gearSpeeds);
    EngineSound();
}

void Motorbike_Controller::EngineSound() {
    if (!engineAudioSource) return;
    const float pitch = BikeDriveRules::EnginePitchTarget(currentSpeed, currentGear, gearSpeeds);
    // Pitch and volume move at most 0.05 per call, which smooths the jump at a gear change: going
    // from 1.0 to 1.2 takes four frames. The volume target starts at 0.75 with no throttle, so an
    // idling engine is still heard.
    engineAudioSource->pitch = Mathf::MoveTowards(engineAudioSource->pitch, pitch, 0.05f);
    engineAudioSource->volume =
        Mathf::MoveTowards(engineAudioSource->volume, std::fabs(motorInput) + 0.75f, 0.05f);
}

// Passes each wheel's slip on to its Wheels component, which gets shouldEmit, and to the drift
// counter if the bike has one.
void Motorbike_Controller::WheelSpin() {
    auto* drift = GetComponent<DriftPointController>();
    for (size_t i = 0; i < wheelcolliderList.size(); ++i) {
        const WheelCollider* collider = wheelcolliderList[i].get();
        if (!collider) continue;
        WheelHit hit;
        collider->GetGroundHit(hit);
        const bool slipping = BikeDriveRules::WheelSlips(hit.forwardSlip, hit.sidewaysSlip,
                                                         forwardSlipLimit, sidewaySlipLimit);
        if (i < wheelsComponent.size() && wheelsComponent[i])
            wheelsComponent[i]->shouldEmit = slipping;
        // The drift test uses a fixed 0.2, to either side, and not sidewaySlipLimit. Tuning that
        // limit changes shouldEmit but not this flag.
        if (drift) drift->drifting = std::fabs(hit.sidewaysSlip) >= 0.2f;
    }
}

void Motorbike_Controller::WheelAllignment(float elapsed) {
    // The drawn wheels and handlebars only.
    if (engine::Application::isHeadless()) return;
    for (size_t i = 0; i < wheelcolliderList.size() && i < wheeltransformList.size(); ++i) {
        engine::Transform* t = wheeltransformList[i].get();
        const WheelCollider* c = wheelcolliderList[i].get();
        if (!t || !c) continue;
        // Revolutions per minute become degrees for the elapsed time: 300 rpm is 5 turns or 1800
        // degrees a second, so 0.02 s turns the wheel by 36 degrees.
        t->Rotate(Vector3::right, c->rpm() / 60.0f * 360.0f * elapsed);
    }
    if (!frontWheelCollider) return;
    const float steer = frontWheelCollider->steerAngle;
    if (frontWheelTransform) {
        const Vector3 e = frontWheelTransform->localEulerAngles();
        frontWheelTransform->SetLocalEulerAngles(Vector3(e.x, steer - e.z, e.z));
    }
    if (handlebars)
        handlebars->transform()->SetRotation(frontWheelCollider->transform()->rotation() *
                                             Quaternion::AngleAxis(steer, Vector3::up));
}

// Stores the speed in display units as well as returning it. Without a rigidbody the speed is 0.
float Motorbike_Controller::CalculateSpeed() {
    const float metres = rigid ? rigid->velocity().magnitude() : 0.0f;
    currentSpeed = BikeDriveRules::DisplaySpeed(metres, factor());
    return std::fabs(currentSpeed);
}

// Applies the rider's inputs for one physics step. It reads reversing and speedLimit before
// updating them, so a switch between forward and reverse reaches the rear wheel's torque one step
// later.
void Motorbike_Controller::Ride() {
    if (!controllable) return;
    WheelCollider* rear = rearWheelCollider.get();
    WheelCollider* front = frontWheelCollider.get();
    if (rear && currentSpeed <= speedLimit)
        rear->motorTorque = reversing ? -(engineTorque * brakeInput) : engineTorque * motorInput;

    currentSteerAngle = BikeDriveRules::SteerLock(maxSteerAngle, currentSpeed, topSpeed);
    // steerInput takes a share of the speed-dependent lock: a lock of 20 degrees and an input of
    // 0.5 give 10. The clamp holds the wheel within maxSteerAngle even if an input goes past its
    // range.
    if (front)
        front->steerAngle =
            Mathf::Clamp(currentSteerAngle * steerInput, -maxSteerAngle, maxSteerAngle);

    // Must come after the motor torque is set above, because braking overrides that torque with 0.
    Brake();
    SteerHelper();
    Traction();

    reversing = BikeDriveRules::ShouldReverse(brakeInput, velocityDir.z);
    // The lower limit applies only while reversing. Otherwise the limit follows topSpeed, so a top
    // speed changed by Nitro further down takes effect here on the next step.
    speedLimit = reversing ? BikeDriveRules::kReverseSpeedLimit : topSpeed;

    // The boost pushes the body directly, on top of the wheel torque, and ends once the limit is
    // reached.
    if (speedLimit > currentSpeed && motorInput > 0.0f)
        rigid->AddForce(transform()->forward() * boost);

    if (enableSlipstream) Slipstream();
    if (enableNitro) Nitro();
}

void Motorbike_Controller::Brake() {
    WheelCollider* rear = rearWheelCollider.get();
    WheelCollider* front = frontWheelCollider.get();
    // Braking combines a push against the bike's heading with rear brake torque. Only the torque
    // scales with the input: half brake gives 500 of the default 1000 N m. While reversing, the
    // other branch releases both wheels, since the brake input is then driving the bike backwards.
    if (!reversing && brakeInput > 0.0f) {
        rigid->AddForce(-transform()->forward() * brakeForce);
        if (rear) {
            rear->brakeTorque = brakeTorque * brakeInput;
            rear->motorTorque = 0.0f;
        }
    } else {
        if (rear) rear->brakeTorque = 0.0f;
        if (front) front->brakeTorque = 0.0f;
    }

    const float coast = BikeDriveRules::CoastingForce(motorInput, brakeInput,
                                                      rigid->velocity().magnitude(), velocityDir.z);
    if (coast != 0.0f) rigid->AddForce(transform()->forward() * coast);

    // The lamp shows while the rider brakes.
    if (brakelightGroup) brakelightGroup->SetActive(motorInput < 0.0f || brakeInput > 0.0f);
}

// Turns the velocity part of the way along with the bike's change of heading, so it follows the
// steering instead of sliding straight on. It needs both wheels on the ground.
void Motorbike_Controller::SteerHelper() {
    for (const auto& c : wheelcolliderList) {
        if (!c) return;
        WheelHit hit;
        c->GetGroundHit(hit);
        // A zero normal is taken as no ground contact. Leaving here keeps the old currentRotation,
        // so the first grounded step compares against the heading from before the jump.
        if (hit.normal == Vector3()) return;
    }
    const float yaw = transform()->eulerAngles().y;
    // A change of 10 degrees or more is only recorded, not applied. That covers a respawn, and
    // also the wrap from 359 to 1, which reads as 358. A normal step from 90 to 94 with
    // steerHelper 0.5 turns the velocity by 2 degrees.
    if (std::fabs(currentRotation - yaw) < 10.0f) {
        const Quaternion turn =
            Quaternion::AngleAxis((yaw - currentRotation) * steerHelper, Vector3::up);
        rigid->SetVelocity(turn * rigid->velocity());
    }
    currentRotation = yaw;
}

void Motorbike_Controller::Traction() {
    // Only the rear wheel's sideways grip is tuned; the default traction of 0.5 gives a stiffness
    // of 1.5.
    if (rearWheelCollider) rearWheelCollider->sidewaysFriction.stiffness = traction + 1.0f;
}

void Motorbike_Controller::SpeedLimiter() {
    if (!rigid || currentSpeed <= speedLimit) return;
    const Vector3 v = rigid->velocity();
    // speedLimit is in display units, so dividing by the unit factor brings it back to m/s. The
    // direction of travel is kept and only the length changes.
    rigid->SetVelocity(v.normalized() * (speedLimit / factor()));
    if (rearWheelCollider) rearWheelCollider->motorTorque = 0.0f;
}

void Motorbike_Controller::ApplyDownforce() {
    // Grows linearly with speed and acts along the bike's own down axis: at 30 m/s the default 100
    // gives 3000 N.
    rigid->AddForce(-transform()->up() * (downforce * rigid->velocity().magnitude()));
}

// A playback component can sit on the bike itself or on the race manager, so both are asked.
// LeanChassis steps aside while either one plays the chassis, so that they do not both set its
// pose.
bool Motorbike_Controller::ChassisPlayedBack() const {
    if (const auto* ghost = GetComponent<ChassisPlaybackSeam>(); ghost && ghost->PlaysChassis())
        return true;
    if (RaceManager* race = RaceManager::instance.get())
        if (const auto* replay = race->GetComponent<ChassisPlaybackSeam>();
            replay && replay->PlaysChassis())
            return true;
    return false;
}

void Motorbike_Controller::LeanChassis() {
    if (!chassis || ChassisPlayedBack()) return;
    engine::Transform* t = transform();
    const Vector3 localVelocity = t->InverseTransformDirection(rigid->velocity());
    const Vector3 localAngular = t->InverseTransformDirection(rigid->angularVelocity());
    // The sign flips with the direction of travel so that the lean matches the turn when rolling
    // backwards too. Moving forward with a yaw rate of 0.5 and leanAmount 60, the target is -30
    // degrees.
    const float s = localVelocity.z > 0.0f ? -1.0f : 1.0f;
    const float target = leanAmount * s * localAngular.y;
    // Covers a fraction of the remaining gap each step: at 0.02 s and a damping of 2.5 that is 5
    // percent, so a lean of 0 heading for -30 first moves to -1.5.
    lean = Mathf::Lerp(lean, target, engine::Time::deltaTime() * leanDamping);
    lean = Mathf::Clamp(lean, -maxLeanAngle, maxLeanAngle);

    if (!engine::Application::isHeadless()) {
        engine::Transform* c = chassis->transform();
        c->SetLocalRotation(Quaternion::Euler(0.0f, c->localEulerAngles().y, lean));
    }

    // The physical bike never rolls: only the drawn chassis leans.
    const Vector3 e = rigid->rotation().eulerAngles();
    rigid->SetRotation(Quaternion::Euler(e.x, e.y, 0.0f));
    const Vector3 forward = t->forward();
    const Vector3 spin = rigid->angularVelocity();
    // Takes out the part of the spin about the forward axis and keeps pitch and yaw. With forward
    // (0, 0, 1), a spin of (0, 1, 3) becomes (0, 1, 0).
    rigid->SetAngularVelocity(spin - forward * Vector3::Dot(spin, forward));
    rigid->SetCenterOfMass(Vector3::Scale(centerOfMass, t->localScale()));
}

Vector3 Motorbike_Controller::CalculateVelocityDirection() const {
    return transform()->InverseTransformDirection(rigid->velocity());
}

// Looks straight ahead for another racer and pulls the bike forward if SlipstreamApplies agrees. A
// racer is recognised by a Statistics component on its root object.
void Motorbike_Controller::Slipstream() {
    const engine::Transform* t = transform();
    const Vector3 origin = t->position() + Vector3::up * slipstreamRayHeight;
    // The layer is looked up once, on the first call, and shared by all bikes.
    static const int ignoreLayer = engine::LayerMask::NameToLayer("IgnoreCollision");
    auto slipstream = [&](const engine::GameObject& other) {
        const bool racer = other.root()->GetComponent<Statistics>() != nullptr;
        const bool ignored = other.layer() == ignoreLayer;
        if (BikeDriveRules::SlipstreamApplies(racer, ignored, currentSpeed, motorInput))
            rigid->AddForce(t->forward() * slipstreamStrength, engine::ForceMode::Acceleration);
    };
    // The ray starts inside the bike's own body: it passes through the body
    // to what lies ahead.
    engine::RaycastHit nearest;
    if (!engine::PhysicsWorld::Get().Raycast(origin, t->forward(), slipstreamRayLength,
                                             engine::Physics::kDefaultRaycastLayers, nearest,
                                             rigid.get()))
        return;
    const engine::GameObject* other = nearest.collider ? nearest.collider->gameObject() : nullptr;
    // The nearest foreign object settles the matter even if it is not a racer, so a wall between
    // two bikes blocks the slipstream.
    if (other && other->root() != gameObject()->root()) return slipstream(*other);
    // A collider of the bike's own outside its body: look past that too.
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(origin, t->forward(), slipstreamRayLength)) {
        other = hit.collider ? hit.collider->gameObject() : nullptr;
        if (!other || other->root() == gameObject()->root()) continue;
        return slipstream(*other);
    }
}

void Motorbike_Controller::Nitro() {
    const float dt = engine::Time::deltaTime();
    BikeDriveRules::NitroState state{nitroCapacity, topSpeed, false};
    // The rule works on a copy of the tank and top speed, and both results are written back below.
    // It is also given topspeedCache, the only record here of the normal top speed while topSpeed
    // is raised.
    state = BikeDriveRules::StepNitro(state, usingNitro, motorInput, nitroTopSpeed, topspeedCache,
                                      nitroDepletionRate, nitroRegenerationRate, dt);
    nitroCapacity = state.capacity;
    topSpeed = state.topSpeed;
    engine::AudioSource* source = nitroAudioSource.get();
    if (state.burning) {
        rigid->AddForce(transform()->forward() * nitroStrength, engine::ForceMode::Acceleration);
        if (source) {
            if (!source->isPlaying()) source->Play();
            source->volume = Mathf::Lerp(source->volume, 1.0f, 2.0f * dt);
            source->pitch = Mathf::Lerp(source->pitch, 1.5f, 2.0f * dt);
        }
        if (nitroGroup) {
            engine::Transform* group = nitroGroup->transform();
            for (int i = 0; i < group->childCount(); ++i)
                if (auto* ps = group->GetChild(i)->GetComponent<engine::ParticleSystem>())
                    ps->Emit(1);
        }
        return;
    }
    if (source) {
        // The loop fades out rather than being stopped, so a new burn can pick it up from its
        // current volume.
        source->volume = Mathf::Lerp(source->volume, 0.0f, 2.0f * dt);
        source->pitch = Mathf::Lerp(source->pitch, 1.0f, 2.0f * dt);
    }
}

void Motorbike_Controller::OnCollisionEnter(const engine::Collision& collision) {
    // currentSpeed is the value from the last Update, in display units, so it can predate the
    // slowing caused by the impact.
    PlayCrashSounds(collision, crashSounds, currentSpeed);
}

}
