#pragma once

#include "control/BikeCommand.h"

namespace leanline {

// The computer driver's speed and steering law, one physics step at a time.
// Speeds are the motorbike's display units, angles degrees.
class DriverLaw {
public:
    // Top speed the speed law aims under: the brake speed inside a brake zone
    // or once knocked out, else the bike's own (nitro raise included).
    static float TopSpeed(bool inBrakezone, bool knockedOut, float brakeSpeed, float bikeTopSpeed);
    // Caution 0 to 1 from the larger of the heading error at the target and the
    // spin (already scaled to degrees of caution), full at `cautionAngle`.
    static float CautionRequired(float aproachingAngle, float spinningAngle, float cautionAngle);
    // From the top speed down to `cautionSpeed` of it at full caution.
    static float RequiredSpeed(float topSpeed, float cautionSpeed, float cautionRequired);
    // The gain used: braking when too fast, accelerating otherwise.
    static float Sensitivity(float requiredSpeed, float currentSpeed, float accelerationSensitivity,
                             float brakeSensitivity);
    // Signed drive command -1 (brake) to +1 (throttle), scaled down by the
    // fluctuation: `noise` (about 0 to 1) picks a point within the wander depth.
    static float Throttle(float requiredSpeed, float currentSpeed, float sensitivity,
                          float accelerationWander, float noise);
    // Steering -1 to +1 from the aim point's bearing (degrees, positive right);
    // a bike standing still steers as one rolling forwards.
    static float Steer(float targetAngle, float steerSensitivity, float currentSpeed);
    // The motorbike's inputs: a negative drive command brakes, backing up
    // brakes fully with the steering mirrored, and the side avoidance is added
    // twice on top.
    static BikeCommand FeedInput(float motor, float brake, float steer, bool reverse,
                                 float avoidanceSteer);
};

}
