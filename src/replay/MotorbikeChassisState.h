#pragma once

#include "platform/math/Quaternion.h"

namespace leanline {

// The drawn chassis's rotation relative to its bike (its lean), one per frame
// record of a motorbike with a chassis. `Owner` as for BasicVehicleState.
template <class Owner>
struct BasicMotorbikeChassisState {
    engine::Quaternion chassisRot;

    BasicMotorbikeChassisState() = default;
    explicit BasicMotorbikeChassisState(const engine::Quaternion& rotation)
        : chassisRot(rotation) {}
};

class ReplayManager;
using MotorbikeChassisState = BasicMotorbikeChassisState<ReplayManager>;
static_assert(sizeof(MotorbikeChassisState) == 4 * sizeof(float), "a chassis record is 4 floats");

}
