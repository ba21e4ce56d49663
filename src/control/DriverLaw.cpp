/*
 * Turns a computer driver's situation into bike inputs through small functions without state. Top
 * speed and caution give a required speed, its gap to the current speed gives a signed drive
 * command, and FeedInput splits that command into throttle and brake.
 */
#include "control/DriverLaw.h"

#include <algorithm>

#include "platform/math/Mathf.h"

namespace leanline {

using engine::Mathf;

float DriverLaw::TopSpeed(bool inBrakezone, bool knockedOut, float brakeSpeed, float bikeTopSpeed) {
    return inBrakezone || knockedOut ? brakeSpeed : bikeTopSpeed;
}

float DriverLaw::CautionRequired(float aproachingAngle, float spinningAngle, float cautionAngle) {
    // Avoids dividing by zero; a zero or negative angle means full caution.
    if (cautionAngle <= 0.0f) return 1.0f;
    return Mathf::Clamp01(std::max(spinningAngle, aproachingAngle) / cautionAngle);
}

float DriverLaw::RequiredSpeed(float topSpeed, float cautionSpeed, float cautionRequired) {
    // With top speed 200, cautionSpeed 0.3 and caution 0.5, the result lies halfway between 200
    // and 60, at 130.
    return Mathf::Lerp(topSpeed, topSpeed * cautionSpeed, cautionRequired);
}

float DriverLaw::Sensitivity(float requiredSpeed, float currentSpeed, float accelerationSensitivity,
                             float brakeSensitivity) {
    return requiredSpeed < currentSpeed ? brakeSensitivity : accelerationSensitivity;
}

float DriverLaw::Throttle(float requiredSpeed, float currentSpeed, float sensitivity,
                          float accelerationWander, float noise) {
    float command = Mathf::Clamp((requiredSpeed - currentSpeed) * sensitivity, -1.0f, 1.0f);
    // Wander 0.25 scales the command by 0.75 at noise 0 and by 1 at noise 1, braking included.
    return command * ((1.0f - accelerationWander) + noise * accelerationWander);
}

float DriverLaw::Steer(float targetAngle, float steerSensitivity, float currentSpeed) {
    // At 0.01 per degree, a bearing of 50 degrees steers 0.5; rolling backwards flips the sign.
    return Mathf::Clamp(targetAngle * steerSensitivity, -1.0f, 1.0f) * Mathf::Sign(currentSpeed);
}

BikeCommand DriverLaw::FeedInput(float motor, float brake, float steer, bool reverse,
                                 float avoidanceSteer) {
    BikeCommand c;
    float direction = steer;
    if (reverse) {
        c.motor = 0.0f;
        c.brake = 1.0f;
        direction = -steer;
    } else {
        c.motor = Mathf::Clamp(motor, 0.0f, 1.0f);
        // Takes the negative half of the command: -0.4 becomes brake 0.4, while the throttle above
        // clamps to 0.
        c.brake = -Mathf::Clamp(brake, -1.0f, 0.0f);
    }
    // Added after the mirroring, so avoidance keeps its own sign when backing up.
    c.steer = direction + 2.0f * avoidanceSteer;
    return c;
}

}
