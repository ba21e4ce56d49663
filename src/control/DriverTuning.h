#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

class OpponentControl;
class ProgressTracker;

// A track's tuning of the computer driver: how far ahead it aims and reads the
// bend, how hard it steers and how much it slows for a bend. One object of a
// track scene carries it; every computer driver that starts on that track takes
// these values over its vehicle template's, so the same riders are quick and safe
// on a tight street circuit and on fast open bends. The fields mirror the
// driver's and the progress tracker's of the same names, with their units and
// ranges; a scene with a value outside them is refused.
class DriverTuning : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "DriverTuning";

    // Steering per degree of bearing to the aim point, 1/degree.
    float steerSensitivity = 0.01f;
    // Share of top speed kept at full caution.
    float cautionSpeed = 0.3f;
    // Heading change ahead at which caution is full, degrees.
    float cautionAngle = 45.0f;
    // Degrees of caution per radian per second of spin.
    float cautionAmount = 30.0f;
    // Largest sideways drift of the aim point, m.
    float maxWanderDistance = 3.0f;
    // Aim point: metres ahead of the rider's progress, plus seconds of speed.
    float lookAheadForTargetOffset = 20.0f;
    float lookAheadForTargetFactor = 0.1f;
    // Where the bend's heading is read: metres ahead, plus seconds of speed.
    float lookAheadForSpeedOffset = 20.0f;
    float lookAheadForSpeedFactor = 0.5f;

    static void Reflect(engine::FieldList<DriverTuning>& f);

    // Gives `driver` and, when it has one, its `tracker` this tuning.
    void ApplyTo(OpponentControl& driver, ProgressTracker* tracker) const;
};

}
