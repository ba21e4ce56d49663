/*
 * Follows a racer along the circuit by correcting a stored distance a little each frame until the
 * route point at that distance lies level with the racer. From that distance and a smoothed speed,
 * Update places the tracker point ahead and works out the percentage of the race done. Awake
 * creates the point and shares it with Statistics, and OnDestroy removes it.
 */
#include "race/ProgressTracker.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race/WaypointCircuit.h"

namespace leanline {

using engine::Vector3;

// A copy (a cloned racer) makes its own tracker point when it wakes.
ProgressTracker::ProgressTracker(const ProgressTracker& other)
    : engine::Behaviour(other),
      circuit(other.circuit),
      lookAheadForTargetOffset(other.lookAheadForTargetOffset),
      lookAheadForTargetFactor(other.lookAheadForTargetFactor),
      lookAheadForSpeedOffset(other.lookAheadForSpeedOffset),
      lookAheadForSpeedFactor(other.lookAheadForSpeedFactor),
      progressDistance(other.progressDistance),
      raceCompletion(other.raceCompletion),
      lastPosition(other.lastPosition),
      speed(other.speed),
      progressPoint(other.progressPoint) {}

void ProgressTracker::Reflect(engine::FieldList<ProgressTracker>& f) {
    f.Field("circuit", &ProgressTracker::circuit);
    f.Field("lookAheadForTargetOffset", &ProgressTracker::lookAheadForTargetOffset)
        .Range(0, 200)
        .Unit("m");
    f.Field("lookAheadForTargetFactor", &ProgressTracker::lookAheadForTargetFactor)
        .Range(0, 10)
        .Unit("s");
    f.Field("lookAheadForSpeedOffset", &ProgressTracker::lookAheadForSpeedOffset)
        .Range(0, 200)
        .Unit("m");
    f.Field("lookAheadForSpeedFactor", &ProgressTracker::lookAheadForSpeedFactor)
        .Range(0, 10)
        .Unit("s");
    f.Field("target", &ProgressTracker::target);
    f.Field("_statistics", &ProgressTracker::_statistics);
    f.Field("progressDistance", &ProgressTracker::progressDistance);
    f.Field("raceCompletion", &ProgressTracker::raceCompletion).Unit("%");
    f.Field("lastPosition", &ProgressTracker::lastPosition);
    f.Field("speed", &ProgressTracker::speed).Unit("units/s");
    f.Field("progressPoint", &ProgressTracker::progressPoint);
}

void ProgressTracker::Awake() {
    // The tracker point lives at the scene's root, so it never moves with the racer.
    target = engine::GameObject::Create("pt");
    // The circuit found in the current world replaces whatever the field held before, including
    // one copied from another racer.
    circuit = engine::World::current()->FindObjectOfType<WaypointCircuit>();
    _statistics = GetComponent<Statistics>();
    if (_statistics) _statistics->target = target;
}

void ProgressTracker::Start() {
    if (target && _statistics)
        target->name = _statistics->racerDetails.racerName + " Progress Tracker";
}

void ProgressTracker::Update() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) return;
    const Vector3 position = transform()->position();
    const float dt = engine::Time::deltaTime();
    // Without this, a racer starting 300 units from the origin would seem to have covered 300
    // units in its first frame.
    if (!measured_) {
        lastPosition = position;
        measured_ = true;
    }
    // A zero frame time would divide by zero. The blend is the frame time itself: from rest,
    // moving 0.4 units in 0.02 s measures 20 units/s but raises speed by only 0.4.
    if (dt > 0.0f)
        speed = engine::Mathf::Lerp(speed, Vector3::Distance(lastPosition, position) / dt, dt);

    if (WaypointCircuit* path = circuit.get()) {
        // The point is placed using the progress reached in the previous frame. At speed 20 the
        // default settings put it 22 units ahead and take its facing from 30 units ahead, so it
        // turns into a bend early.
        if (target) {
            engine::Transform* point = target->transform();
            point->SetPosition(path->GetRoutePoint(progressDistance + lookAheadForTargetOffset +
                                                   lookAheadForTargetFactor * speed)
                                   .position);
            Vector3 facing = path->GetRoutePoint(progressDistance + lookAheadForSpeedOffset +
                                                 lookAheadForSpeedFactor * speed)
                                 .direction;
            // A zero direction gives no heading, so the point keeps its last rotation.
            if (facing.sqrMagnitude() > 0.0f)
                point->SetRotation(engine::Quaternion::LookRotation(facing));
        }
        progressPoint = path->GetRoutePoint(progressDistance);
        Vector3 delta = progressPoint.position - position;
        float along = Vector3::Dot(delta, progressPoint.direction);
        // A negative value means the racer has passed the route point, so progress moves on by
        // half the gap, sideways offset included: 3 units past and 4 to the side is a gap of 5,
        // adding 2.5. Progress goes back only when the racer is more than 5 units behind, so small
        // differences in between change nothing.
        if (along < 0.0f)
            progressDistance += delta.magnitude() * 0.5f;
        else if (along > 5.0f)
            progressDistance -= delta.magnitude() * 0.5f;
    }
    lastPosition = position;

    float completion = raceCompletion;
    Statistics* stats = _statistics.get();
    if (stats && stats->finishedRace) {
        completion = 100.0f;
    } else if (stats && stats->knockedOut) {
        // A knocked-out racer keeps the percentage it had reached.
        completion = raceCompletion;
    } else {
        // On a 1000-unit circuit with 3 laps, a progress of 750 gives 25 per cent. No circuit, or
        // a zero length or lap count, gives 0 instead of a division by zero.
        float whole = circuit ? circuit->Length * static_cast<float>(race->totalLaps) : 0.0f;
        completion = whole > 0.0f ? progressDistance / whole * 100.0f : 0.0f;
    }
    // Scaling by 100 around the rounding keeps two decimals: 33.3333 becomes 33.33.
    raceCompletion = engine::Mathf::Round(completion * 100.0f) / 100.0f;
}

void ProgressTracker::OnDestroy() {
    // The point is not a child of the racer, so it would outlive the racer if it were not
    // destroyed here.
    if (target) engine::Object::Destroy(target.get());
}

}
