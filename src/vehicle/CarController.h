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

// Drives one four-wheeled car: throttle, brake, handbrake and steering
// written by a driver become torque on the rear wheels through a gearbox,
// brake torque on all four, steering of the front pair, and a handbrake that
// locks the rear wheels and lets the rear axle slide: the car drifts, and a
// drift race scores its slides. It limits the speed, holds the body with
// anti-roll bars, shows the speed and the gear, plays the engine and crash
// sounds and lights its brake lamps while braking.
// Display speeds (currentSpeed, topSpeed, gearSpeeds) are in `_speedUnit`;
// velocities in m/s; forces in newtons; torques in N m; angles in degrees.
class CarController : public engine::Behaviour, public RacerVehicleSeam, public DrivableVehicle {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "CarController";

    SpeedUnit _speedUnit = SpeedUnit::MPH;
    // Wheels in the order front left, front right, rear left, rear right.
    std::vector<engine::Ref<engine::WheelCollider>> wheelColliders;
    // The drawn wheels, in the same order.
    std::vector<engine::Ref<engine::Transform>> wheelTransforms;
    std::vector<engine::Ref<Wheels>> wheelsComponent;
    float engineTorque = 1200.0f;  // N m over the rear axle in first gear
    // The rest of the drive, pushed through the body while the rear wheels
    // touch the ground: N in first gear at full throttle, falling with the
    // gears as the torque does.
    float boost = 3600.0f;
    float brakeTorque = 2000.0f;       // N m per wheel at full brake
    float handbrakeTorque = 3000.0f;   // N m per rear wheel
    float rearGripPulled = 0.25f;      // rear sideways grip under a full handbrake
    float maxSteerAngle = 34.0f;       // degrees, standing
    float highSpeedSteerAngle = 9.0f;  // degrees, at top speed
    float topSpeed = 135.0f;
    int numberOfGears = 6;
    int currentGear = 1;
    std::vector<float> gearSpeeds;
    float currentSpeed = 0.0f;
    float currentSteerAngle = 0.0f;  // degrees
    engine::Ref<engine::Rigidbody> rigid;
    engine::Vector3 centerOfMass;       // m, car frame
    float downforce = 12.0f;            // N per m/s
    float antiRollStiffness = 9000.0f;  // N/m per axle
    float wheelMass = 25.0f;            // kg
    float suspensionSpring = 45000.0f;  // N/m per wheel
    float suspensionDamper = 4000.0f;   // N s/m per wheel
    float forwardSlipLimit = 0.4f;      // slip ratio that shows smoke
    float sidewaySlipLimit = 0.25f;     // slip angle that shows smoke, radians
    engine::Ref<engine::AudioSource> engineAudioSource;
    engine::AssetRef<engine::AudioClip> engineSound;
    std::vector<engine::AssetRef<engine::AudioClip>> crashSounds;
    bool controllable = false;
    bool reversing = false;
    bool drifting = false;
    bool usingNitro = false;
    bool enableNitro = true;
    float nitroCapacity = 1.0f;          // 0..1
    float nitroStrength = 4.0f;          // m/s^2
    float nitroDepletionRate = 0.25f;    // per second
    float nitroRegenerationRate = 0.1f;  // per second
    engine::Ref<engine::GameObject> brakelightGroup;
    engine::Vector3 velocityDir;  // m/s, car frame
    float motorInput = 0.0f;
    float brakeInput = 0.0f;
    float steerInput = 0.0f;
    float handbrakeInput = 0.0f;

    static void Reflect(engine::FieldList<CarController>& f);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // RacerVehicleSeam
    void SetControllable(bool value) override { controllable = value; }
    float CurrentSpeed() const override { return currentSpeed; }
    bool ScoresDrift() const override { return true; }
    bool OnPenaltySurface() const override;

    // DrivableVehicle
    void SetDriveInputs(float motor, float brake, float steer, float handbrake) override {
        motorInput = motor;
        brakeInput = brake;
        steerInput = steer;
        handbrakeInput = handbrake;
    }
    float MotorInput() const override { return motorInput; }
    float BrakeInput() const override { return brakeInput; }
    float SteerInput() const override { return steerInput; }
    float HandbrakeInput() const override { return handbrakeInput; }
    void SetNitro(bool on) override { usingNitro = on; }
    bool NitroOn() const override { return usingNitro; }
    float NitroLeft() const override { return nitroCapacity; }
    float ShownSpeed() const override { return currentSpeed; }
    float ShownTopSpeed() const override { return topSpeed; }
    SpeedUnit ShownUnit() const override { return _speedUnit; }
    int ShownGear() const override { return currentGear; }

    // The wheel collider at `index` (0 front left .. 3 rear right), or null.
    engine::WheelCollider* wheel(size_t index) const;
    // Metres between the front and the rear axle.
    float wheelbase() const;

private:
    float factor() const { return SpeedUnitFactor(_speedUnit); }
    void Drive();
    void Steer();
    void Brake();
    void AntiRoll();
    void LimitSpeed();
    void Nitro(float dt);
    void WatchWheels();
    void TurnDrawnWheels(float dt);
    void EngineSound();
};

}
