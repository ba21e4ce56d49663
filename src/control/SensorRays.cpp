/*
 * Works out where a driver's sensor rays start and point, and condenses what they hit into a few
 * flags and a steering nudge. The two halves are tied together by the index order alone: hits must
 * come back in the slots that Layout gave their rays, because Interpret tells front, left and
 * right by index.
 */
#include "control/SensorRays.h"

namespace leanline {

using engine::Quaternion;
using engine::Vector3;

std::array<SensorRay, SensorRays::Count> SensorRays::Layout(const Vector3& position,
                                                            const Quaternion& rotation,
                                                            const SensorGeometry& g) {
    const Vector3 up = rotation * Vector3(0, 1, 0);
    const Vector3 forward = rotation * Vector3(0, 0, 1);
    const Vector3 right = rotation * Vector3(1, 0, 0);
    const Vector3 centre = position + Vector3(0, 1, 0) * g.sensorHeight;
    // Positive angles turn to the right: with up (0, 1, 0) and forward (0, 0, 1), +90 gives (1, 0,
    // 0). The axis is the racer's own up, so the fan tilts with a leaning bike.
    auto turned = [&](float degrees) { return Quaternion::AngleAxis(degrees, up) * forward; };

    std::array<SensorRay, Count> rays;
    rays[CentreForward] = {centre, forward, g.forwardDistance};
    rays[RightForward] = {centre + right * g.forwardLateralDistance, forward, g.forwardDistance};
    rays[LeftForward] = {centre - right * g.forwardLateralDistance, forward, g.forwardDistance};
    rays[AngledRight] = {centre, turned(30.0f), g.angleDistance};
    rays[AngledLeft] = {centre, turned(-30.0f), g.angleDistance};
    rays[SideRight] = {centre, turned(90.0f), g.sidewayDistance};
    rays[SideLeft] = {centre, turned(-90.0f), g.sidewayDistance};
    return rays;
}

SensorReading SensorRays::Interpret(const std::array<SensorHit, Count>& hits,
                                    float avoidanceSensitivity) {
    SensorReading r;
    for (int i : {CentreForward, RightForward, LeftForward})
        if (hits[i].hit) r.somethingFront = true;
    r.racerAhead = hits[CentreForward].hit && hits[CentreForward].racer;
    for (int i : {AngledRight, AngledLeft, SideRight, SideLeft}) {
        if (!hits[i].hit) continue;
        const bool rightSide = i == AngledRight || i == SideRight;
        (rightSide ? r.somethingRight : r.somethingLeft) = true;
        // Assigned, not added up: with sensitivity 2, a racer on AngledRight sets -1, and another
        // on SideLeft then makes it +1. An obstacle that is no racer raises its side's flag but
        // leaves the nudge alone.
        if (hits[i].racer) r.avoidanceSteer = avoidanceSensitivity * (rightSide ? -0.5f : 0.5f);
    }
    return r;
}

}
