#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/math/Vector3.h"
#include "race/RoutePoint.h"

namespace leanline {

class Statistics;
class WaypointCircuit;

// Measures how far along the circuit its racer is (following it forwards and
// backwards) and keeps a tracker point running ahead of the racer on the curve,
// facing along the track: the racer statistics count waypoints against that
// point and the computer driver steers towards it. Distances in world units.
class ProgressTracker : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "ProgressTracker";

    engine::Ref<WaypointCircuit> circuit;
    // Distance ahead of the racer's progress at which the tracker point sits.
    float lookAheadForTargetOffset = 20.0f;
    // Extra distance ahead per unit of speed (s), for the point's position.
    float lookAheadForTargetFactor = 0.1f;
    // Distance ahead at which the point's facing direction is taken.
    float lookAheadForSpeedOffset = 20.0f;
    // Extra distance ahead per unit of speed (s), for the facing direction.
    float lookAheadForSpeedFactor = 0.5f;
    // The tracker point, a root object of its own.
    engine::Ref<engine::GameObject> target;
    engine::Ref<Statistics> _statistics;
    // Distance along the circuit since the start; keeps growing lap after lap.
    float progressDistance = 0.0f;
    // Per cent of the whole race done, two decimals.
    float raceCompletion = 0.0f;
    engine::Vector3 lastPosition;
    // Smoothed speed, units per second.
    float speed = 0.0f;
    RoutePoint progressPoint;

    ProgressTracker() = default;
    ProgressTracker(const ProgressTracker& other);
    static void Reflect(engine::FieldList<ProgressTracker>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The first measurement starts from where the racer stands, not the origin.
    bool measured_ = false;
};

}
