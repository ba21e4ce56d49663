#pragma once

#include <array>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace leanline {

// Lengths and placement of a computer driver's seven sensor rays, metres.
struct SensorGeometry {
    float forwardDistance = 18.0f;
    float forwardLateralDistance = 1.5f;
    float sidewayDistance = 2.5f;
    float angleDistance = 8.0f;
    float sensorHeight = 0.0f;
};

struct SensorRay {
    engine::Vector3 origin;
    engine::Vector3 direction;
    float length = 0.0f;
};

// What one ray found: anything at all, and whether that was a racer in the race.
struct SensorHit {
    bool hit = false;
    bool racer = false;
};

// What the seven rays found together.
struct SensorReading {
    bool somethingFront = false;
    bool somethingLeft = false;
    bool somethingRight = false;
    // The centre forward ray found a racer: a chance to overtake it.
    bool racerAhead = false;
    // Steering nudge away from a racer beside, -0.5 or +0.5 times the sensitivity.
    float avoidanceSteer = 0.0f;
};

// The sensor rays: three forward (centre, and offset to the right and left),
// two turned 30 degrees right and left, two at 90 degrees right and left. All
// start at the racer's origin raised along world up, the outer forward rays
// moved sideways.
class SensorRays {
public:
    enum Index {
        CentreForward,
        RightForward,
        LeftForward,
        AngledRight,
        AngledLeft,
        SideRight,
        SideLeft,
        Count
    };

    static std::array<SensorRay, Count> Layout(const engine::Vector3& position,
                                               const engine::Quaternion& rotation,
                                               const SensorGeometry& geometry);
    // Rays later in the order decide the avoidance when several see a racer.
    static SensorReading Interpret(const std::array<SensorHit, Count>& hits,
                                   float avoidanceSensitivity);
};

}
