#pragma once

#include "platform/math/Quaternion.h"

namespace leanline {

// The drawn chassis's rotation relative to its bike (its lean), one per frame
// record of a motorbike with a chassis.
struct MotorbikeChassisState {
    engine::Quaternion chassisRot;

    MotorbikeChassisState() = default;
    explicit MotorbikeChassisState(const engine::Quaternion& rotation) : chassisRot(rotation) {}
};
static_assert(sizeof(MotorbikeChassisState) == 4 * sizeof(float), "a chassis record is 4 floats");

}
