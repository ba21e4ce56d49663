/*
 * Plain arithmetic on the arguments with no stored state, so calls can come in any order. Inputs
 * are clamped here, which lets callers pass raw pedal values.
 */
#include "vehicle/CarDriveRules.h"

#include <algorithm>
#include <cmath>

namespace leanline {

float CarDriveRules::WheelTorque(float engineTorque, float motorInput, int gear, int gears) {
    // Keeps a one-gear box from dividing by zero.
    const int top = std::max(gears - 1, 1);
    const float step =
        std::clamp(static_cast<float>(gear - 1) / static_cast<float>(top), 0.0f, 1.0f);
    // Gear 3 of 6 is step 2/5, so the ratio is 1 - 0.4 * 0.4 = 0.84.
    const float ratio = 1.0f - 0.4f * step;
    return engineTorque * std::clamp(motorInput, 0.0f, 1.0f) * ratio;
}

float CarDriveRules::SteerLock(float lockAtRest, float lockAtTopSpeed, float speed,
                               float topSpeed) {
    // Without a positive top speed there is no scale to place the speed on.
    if (topSpeed <= 0.0f) return lockAtRest;
    const float t = std::clamp(std::fabs(speed) / topSpeed, 0.0f, 1.0f);
    return lockAtRest + (lockAtTopSpeed - lockAtRest) * t;
}

float CarDriveRules::DragForce(float speed) {
    return kDragPerSpeedSquared * speed * speed;
}

float CarDriveRules::RearGrip(float handbrakeInput, float gripPulled) {
    const float h = std::clamp(handbrakeInput, 0.0f, 1.0f);
    return 1.0f + (gripPulled - 1.0f) * h;
}

float CarDriveRules::AntiRollForce(float leftCompression, float rightCompression, float stiffness) {
    return (leftCompression - rightCompression) * stiffness;
}

bool CarDriveRules::IsDrifting(float rearLeftSlip, float rearRightSlip, float speed) {
    // One sliding rear wheel is enough, to either side.
    const float slip = std::max(std::fabs(rearLeftSlip), std::fabs(rearRightSlip));
    return slip >= kDriftSlipAngle && speed >= kDriftMinimumSpeed;
}

}
