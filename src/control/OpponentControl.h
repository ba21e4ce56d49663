#pragma once

#include "control/AiDifficulty.h"
#include "control/AiState.h"
#include "control/SensorRays.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Routine.h"
#include "platform/math/Vector3.h"
#include "race/RacerDriverSeam.h"

namespace engine {
class Rigidbody;
}

namespace leanline {

class Motorbike_Controller;
class DrivableVehicle;
class Statistics;

// The computer driver of one motorbike. Every physics step it steers at a
// point the progress tracker keeps ahead of the racer on the circuit and
// chooses throttle or brake from the gap between a required speed (lower in
// bends and brake zones) and the current one. Every frame its sensor rays
// notice racers and obstacles: it edges away from racers beside it, passes
// racers ahead, backs up when blocked, and asks to be respawned when it stays
// stuck. Nitro triggers on the track make it fire nitro by chance.
// Speeds are the motorbike's display units, distances metres, angles degrees.
class OpponentControl : public engine::Behaviour, public RacerDriverSeam {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "OpponentControl";

    AiDifficulty difficulty = AiDifficulty::Meduim;
    AiState aiState = AiState::FollowingPath;
    engine::Ref<Statistics> stats;
    engine::Ref<Motorbike_Controller> bike_controller;
    // Throttle gain on a speed shortfall.
    float accelerationSensitivity = 1.0f;
    // Depth of the throttle's random fluctuation, 0 to 1.
    float accelerationWander = 0.1f;
    // Speed of that fluctuation, noise input per second.
    float accelerationFluctationRate = 0.5f;
    float brakeSensitivity = 1.0f;
    // Steering per degree of bearing to the aim point.
    float steerSensitivity = 0.01f;
    float avoidanceSensitivity = 0.1f;
    // Largest sideways drift of the aim point, m.
    float maxWanderDistance = 3.0f;
    float wanderRate = 0.1f;
    // Share of top speed kept at full caution.
    float cautionSpeed = 0.3f;
    // Sideways shift of the aim point while overtaking, m.
    float overtakeStrength = 1.5f;
    float nitroProbability = 0.5f;
    // Angle at which caution is full, degrees.
    float cautionAngle = 45.0f;
    // Degrees of caution per radian per second of spin.
    float cautionAmount = 30.0f;
    float maxOvertakeTime = 5.0f;
    bool randomBehaviour = true;
    float forwardDistance = 18.0f;
    float forwardLateralDistance = 1.5f;
    float sidewayDistance = 2.5f;
    float angleDistance = 8.0f;
    float sensorHeight = 0.0f;
    // Seconds of being stuck before a respawn.
    float respawnTime = 10.0f;
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Transform> overtakeTarget;
    engine::Vector3 offsetTargetPos;
    engine::Vector3 steerVector;
    float newSteer = 0.0f;
    float avoidanceSteer = 0.0f;
    float avoidOffset = 0.0f;
    // Per-racer seed of the noise, 0 to 100.
    float randomValue = 0.0f;
    float requiredSpeed = 0.0f;
    float aproachingAngle = 0.0f;
    float spinningAngle = 0.0f;
    float cautionRequired = 0.0f;
    float throttleSensitvity = 0.0f;
    float throttle = 0.0f;
    float targetAngle = 0.0f;
    float stuckTimer = 0.0f;
    float reverseTimer = 0.0f;
    float topSpeed = 0.0f;
    float currentSpeed = 0.0f;
    // Top speed inside a brake zone or once knocked out.
    float brakeSpeed = 50.0f;
    float overtakeCounter = 0.0f;
    bool overtakeNow = false;
    bool reverse = false;
    bool somethingFront = false;
    bool somethingLeft = false;
    bool somethingRight = false;
    bool brakezone = false;

    static void Reflect(engine::FieldList<OpponentControl>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerStay(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    // RacerDriverSeam
    RacerDriverKind driverKind() const override { return RacerDriverKind::Computer; }
    void SetDriving(bool on) override { SetEnabled(on); }
    void SetDifficulty(AiDifficulty value) override;
    void RandomizeAIBehaviour();
    void NavigateAI();
    void FeedInput(float motor, float brake, float steer);
    void Sensors();
    void CheckIfStuck();
    void RespawnRacer();
    void EndOvertake();
    static float PositionDifference(const engine::Vector3& a, const engine::Vector3& b);

    engine::Routine AttemptOvertake();
    engine::Routine Reverse();
    engine::Routine UseNitro(float time);

    SensorGeometry sensorGeometry() const;

private:
    void BeginOvertake(engine::Transform& racer);
    engine::Rigidbody* body();
    // The racer's vehicle, bike or car.
    DrivableVehicle* vehicle();
    engine::Ref<engine::Rigidbody> rigid_;
};

}
