#include "replay/VehiclePose.h"

namespace leanline {

void VehiclePose::Apply(engine::Rigidbody* rigid, Motorbike_Controller* bike,
                        const engine::Vector3& position, const engine::Quaternion& rotation,
                        const engine::Vector3& velocity, const engine::Vector3& angularVelocity,
                        float throttle, float brake, float /*handbrake*/, float steer,
                        bool normalSpeed) {
    if (rigid) {
        // Kinematic first: a body that turns kinematic in this step takes the
        // pose exactly, and one that turns dynamic again carries the velocities.
        rigid->isKinematic = !normalSpeed;
        if (normalSpeed) {
            rigid->MovePosition(position);
            rigid->MoveRotation(rotation);
        } else {
            rigid->SetPosition(position);
            rigid->SetRotation(rotation);
        }
        rigid->SetVelocity(velocity);
        rigid->SetAngularVelocity(angularVelocity);
    }
    if (bike) {
        bike->motorInput = throttle;
        bike->brakeInput = brake;
        bike->steerInput = steer;
    }
}

}
