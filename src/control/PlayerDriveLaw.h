#pragma once

#include "control/BikeCommand.h"

namespace leanline {

// What one device asks of the player's bike in one frame, before the brake
// rule is applied.
struct DriveRequest {
    float accel = 0.0f;
    float brake = 0.0f;
    float steer = 0.0f;
    float handbrake = 0.0f;
    bool nitro = false;
};

// The player's devices turned into bike inputs. Kept apart from the component
// so that each device's rule can be checked on its own.
class PlayerDriveLaw {
public:
    // Keyboard: one vertical axis gives throttle forwards and brake backwards.
    static DriveRequest Keyboard(float verticalAxis, float horizontalAxis, float handbrakeAxis,
                                 bool nitroHeld, bool autoAcceleration);
    // Game pad: the right trigger is the throttle, the left trigger a separate brake.
    static DriveRequest Pad(float rightTrigger, float leftTrigger, float horizontalAxis,
                            bool handbrakeHeld, bool nitroHeld, bool autoAcceleration);
    // Touch controls: button values (0 to 1) and the steering source, already
    // chosen (buttons or tilt, in units of gravity, not clamped).
    static DriveRequest Mobile(float accelerateValue, float brakeValue, float steer,
                               float handbrakeValue, bool nitroPressed, bool autoAcceleration);
    // Brake wins: any brake cuts the throttle to 0. The handbrake is not passed
    // on; the motorbike has none.
    static BikeCommand SendInputs(const DriveRequest& request);
    // The chase camera looks back with both side keys, the back key, or while
    // the bike rolls backwards faster than 2 m/s.
    static bool LookBack(bool lookLeft, bool lookRight, bool lookBackKey, float velocityForward);
};

}
