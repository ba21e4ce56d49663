#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace engine {
class Rigidbody;
}

namespace leanline {

class Statistics;

// Turns sliding into points in a drift race: points flow at 500 per second of
// scoring slide, a multiplier grows with the drift's length, a drift is banked
// after `driftSuccessTime` without sliding and lost on a hard hit. The vehicle
// controller writes `drifting` every frame. Speeds in miles per hour, times in
// seconds.
class DriftPointController : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "DriftPointController";

    engine::Ref<Statistics> stats;
    // The four-wheeled controller, consulted for penalty surfaces; set in the
    // template of a four-wheeled vehicle, empty on motorbikes.
    engine::Ref<engine::Component> controller;
    engine::Ref<engine::Rigidbody> rigid;
    bool drifting = false;
    float minDriftSpeed = 10.0f;    // mph
    float driftSuccessTime = 3.0f;  // s
    float multiplyRate = 5.0f;      // s of drift per multiplier step
    int maxMultiply = 10;
    int driftMultiplier = 1;
    float lastMultiply = 5.0f;  // drift time at which the multiplier next grows, s
    float totalDriftPoints = 0.0f;
    float currentDriftPoints = 0.0f;
    float currentDriftTime = 0.0f;  // s
    float bestDrift = 0.0f;
    float longestDrift = 0.0f;         // s
    float driftSuccessCounter = 0.0f;  // s since the last scoring frame
    float lastcrash = 0.0f;            // game time before which hits are not examined
    bool countedLastDrift = false;
    bool countedFinalDrift = false;

    static void Reflect(engine::FieldList<DriftPointController>& f);

    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;

    void SuccessfulDrift();
    void FailedDrift();
    void CountDriftMultiplier();
    // One frame of scoring at `speedMph`; Update feeds it the rigid body's speed.
    void Score(float speedMph, float frameSeconds);
    // A hit at `relativeSpeed` units per second.
    void Hit(float relativeSpeed);

private:
    void ResetDrift();
};

}
