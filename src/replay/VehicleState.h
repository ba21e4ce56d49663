#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace leanline {

// One racer's frame record, one per physics step of a recording: world-space
// pose (m, quaternion), the body's velocity (m/s) and angular velocity (rad/s),
// and the controller's inputs (throttle and brake 0 to 1, steering -1 to 1;
// the handbrake is always 0 for a motorbike). Seventeen 32-bit floats in this
// order, nothing else. `Owner` makes the replay's and the ghost's records
// separate types of the one layout.
template <class Owner>
struct BasicVehicleState {
    engine::Vector3 Position;
    engine::Quaternion Rotation;
    engine::Vector3 Velocity;
    engine::Vector3 AngularVelocity;
    float Throttle = 0.0f;
    float Brake = 0.0f;
    float Handbrake = 0.0f;
    float Steer = 0.0f;

    BasicVehicleState() = default;
    BasicVehicleState(const engine::Vector3& position, const engine::Quaternion& rotation,
                      const engine::Vector3& velocity, const engine::Vector3& angularVelocity,
                      float throttle, float brake, float handbrake, float steer)
        : Position(position),
          Rotation(rotation),
          Velocity(velocity),
          AngularVelocity(angularVelocity),
          Throttle(throttle),
          Brake(brake),
          Handbrake(handbrake),
          Steer(steer) {}
};

class ReplayManager;
using VehicleState = BasicVehicleState<ReplayManager>;
static_assert(sizeof(VehicleState) == 17 * sizeof(float), "a frame record is 17 floats");

}
