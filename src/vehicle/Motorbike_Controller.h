#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WheelCollider.h"
#include "race/RacerVehicleSeam.h"
#include "vehicle/DrivableVehicle.h"
#include "vehicle/SpeedUnit.h"

namespace leanline {

class Wheels;

// Drives one motorbike: throttle, brake, steering and nitro written by a
// driver become rear-wheel torque, brake torque, front steering and pushing
// forces. It limits the speed, keeps the body upright while the visual chassis
// leans into turns, shows the speed and a gear, plays the engine, nitro and
// crash sounds and pulls the bike along in another racer's slipstream.
// Display speeds (currentSpeed, topSpeed, speedLimit, gearSpeeds) are in
// `_speedUnit`; velocities in m/s; forces in newtons; torques in N m.
class Motorbike_Controller : public engine::Behaviour,
                             public RacerVehicleSeam,
                             public DrivableVehicle {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "Motorbike_Controller";

    SpeedUnit _speedUnit = SpeedUnit::MPH;
    engine::Ref<engine::Transform> frontWheelTransform;
    engine::Ref<engine::Transform> rearWheelTransform;
    std::vector<engine::Ref<engine::Transform>> wheeltransformList;
    engine::Ref<engine::WheelCollider> frontWheelCollider;
    engine::Ref<engine::WheelCollider> rearWheelCollider;
    std::vector<engine::Ref<engine::WheelCollider>> wheelcolliderList;
    std::vector<engine::Ref<Wheels>> wheelsComponent;
    float forwardSlipLimit = 0.4f;
    float sidewaySlipLimit = 0.35f;
    float engineTorque = 1000.0f;
    float brakeTorque = 1000.0f;
    float maxSteerAngle = 30.0f;  // degrees
    float topSpeed = 150.0f;
    float boost = 2000.0f;
    float currentSpeed = 0.0f;
    float currentSteerAngle = 0.0f;  // degrees
    float brakeForce = 8000.0f;
    int numberOfGears = 6;
    int currentGear = 1;
    std::vector<float> gearSpeeds;
    engine::Ref<engine::Rigidbody> rigid;
    engine::Vector3 centerOfMass;
    float downforce = 100.0f;  // N per m/s
    float leanAmount = 60.0f;
    float maxLeanAngle = 40.0f;  // degrees
    float leanDamping = 2.5f;    // 1/s
    float steerHelper = 0.5f;
    float traction = 0.5f;
    float lean = 0.0f;  // degrees
    engine::Ref<engine::AudioSource> engineAudioSource;
    engine::Ref<engine::AudioSource> nitroAudioSource;
    engine::AssetRef<engine::AudioClip> engineSound;
    engine::AssetRef<engine::AudioClip> nitroSound;
    std::vector<engine::AssetRef<engine::AudioClip>> crashSounds;
    bool controllable = false;
    bool reversing = false;
    bool enableSlipstream = false;
    bool enableNitro = false;
    bool usingNitro = false;
    engine::Ref<engine::GameObject> chassis;
    engine::Ref<engine::GameObject> handlebars;
    engine::Ref<engine::GameObject> brakelightGroup;
    float speedLimit = 150.0f;
    engine::Vector3 velocityDir;   // m/s, bike frame
    float currentRotation = 0.0f;  // degrees
    float topspeedCache = 150.0f;
    float slipstreamRayHeight = 0.0f;    // m
    float slipstreamRayLength = 20.0f;   // m
    float slipstreamStrength = 2.5f;     // m/s^2
    float nitroStrength = 5.0f;          // m/s^2
    float nitroRegenerationRate = 0.1f;  // per second
    float nitroDepletionRate = 0.25f;    // per second
    float nitroCapacity = 1.0f;
    float nitroAddedSpeed = 20.0f;
    float nitroTopSpeed = 170.0f;
    engine::Ref<engine::GameObject> nitroGroup;
    float motorInput = 0.0f;
    float brakeInput = 0.0f;
    float steerInput = 0.0f;

    static void Reflect(engine::FieldList<Motorbike_Controller>& f);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // Set-up, in the order Start runs them.
    void SetupRigidbody();
    void SetupWheels();
    void SetupGears();
    void SetupAudio();
    void SetupMisc();

    // Frame step.
    void ShiftGears();
    void EngineSound();
    void WheelSpin();
    void WheelAllignment(float elapsed);
    float CalculateSpeed();

    // Physics step.
    void Ride();
    void Brake();
    void SteerHelper();
    void Traction();
    void SpeedLimiter();
    void ApplyDownforce();
    void LeanChassis();
    engine::Vector3 CalculateVelocityDirection() const;
    void Slipstream();
    void Nitro();

    // RacerVehicleSeam
    void SetControllable(bool value) override { controllable = value; }
    float CurrentSpeed() const override { return currentSpeed; }
    bool ScoresDrift() const override { return false; }

    // DrivableVehicle (a bike has no handbrake)
    void SetDriveInputs(float motor, float brake, float steer, float) override {
        motorInput = motor;
        brakeInput = brake;
        steerInput = steer;
    }
    float MotorInput() const override { return motorInput; }
    float BrakeInput() const override { return brakeInput; }
    float SteerInput() const override { return steerInput; }
    float HandbrakeInput() const override { return 0.0f; }
    void SetNitro(bool on) override { usingNitro = on; }
    bool NitroOn() const override { return usingNitro; }
    float NitroLeft() const override { return nitroCapacity; }
    float ShownSpeed() const override { return currentSpeed; }
    float ShownTopSpeed() const override { return topSpeed; }
    SpeedUnit ShownUnit() const override { return _speedUnit; }
    int ShownGear() const override { return currentGear; }

private:
    float factor() const { return SpeedUnitFactor(_speedUnit); }
    bool ChassisPlayedBack() const;
};

}
