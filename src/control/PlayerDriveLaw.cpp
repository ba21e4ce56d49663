/*
 * Turns the readings of a keyboard, a pad or the touch panel into one common request, then reduces
 * that request to the motor, brake and steer values of a bike command. Nothing is kept between
 * calls, so a result depends on the arguments alone. The device functions leave throttle and brake
 * independent of each other; SendInputs settles the conflict as the last step.
 */
#include "control/PlayerDriveLaw.h"

#include "platform/math/Mathf.h"

namespace leanline {

using engine::Mathf;

DriveRequest PlayerDriveLaw::Keyboard(float verticalAxis, float horizontalAxis, float handbrakeAxis,
                                      bool nitroHeld, bool autoAcceleration) {
    DriveRequest r;
    r.accel = autoAcceleration ? 1.0f : Mathf::Clamp(verticalAxis, 0.0f, 1.0f);
    // Negated before the clamp: an axis of -0.4 gives brake 0.4 and accel 0. With autoAcceleration
    // accel stays 1 beside that brake.
    r.brake = Mathf::Clamp(-verticalAxis, 0.0f, 1.0f);
    r.handbrake = Mathf::Clamp(handbrakeAxis, 0.0f, 1.0f);
    r.steer = Mathf::Clamp(horizontalAxis, -1.0f, 1.0f);
    r.nitro = nitroHeld;
    return r;
}

DriveRequest PlayerDriveLaw::Pad(float rightTrigger, float leftTrigger, float horizontalAxis,
                                 bool handbrakeHeld, bool nitroHeld, bool autoAcceleration) {
    DriveRequest r;
    r.accel = autoAcceleration ? 1.0f : Mathf::Clamp(rightTrigger, 0.0f, 1.0f);
    r.brake = Mathf::Clamp(leftTrigger, 0.0f, 1.0f);
    r.handbrake = handbrakeHeld ? 1.0f : 0.0f;
    r.steer = Mathf::Clamp(horizontalAxis, -1.0f, 1.0f);
    r.nitro = nitroHeld;
    return r;
}

DriveRequest PlayerDriveLaw::Mobile(float accelerateValue, float brakeValue, float steer,
                                    float handbrakeValue, bool nitroPressed,
                                    bool autoAcceleration) {
    DriveRequest r;
    // Unlike for the other two devices nothing is clamped here, so a tilt of 1.3 leaves as steer
    // 1.3.
    r.accel = autoAcceleration ? 1.0f : accelerateValue;
    r.brake = brakeValue;
    r.steer = steer;
    r.handbrake = handbrakeValue;
    r.nitro = nitroPressed;
    return r;
}

BikeCommand PlayerDriveLaw::SendInputs(const DriveRequest& request) {
    BikeCommand c;
    // Accel 1 with brake 0.05 gives motor 0, so braking also works against automatic acceleration.
    c.motor = request.brake > 0.0f ? 0.0f : request.accel;
    c.brake = request.brake;
    c.steer = request.steer;
    return c;
}

bool PlayerDriveLaw::LookBack(bool lookLeft, bool lookRight, bool lookBackKey,
                              float velocityForward) {
    // The limit itself counts: exactly -2 already looks back.
    return (lookLeft && lookRight) || lookBackKey || velocityForward <= -2.0f;
}

}
