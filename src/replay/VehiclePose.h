#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {

// Reading a bike into a frame record and posing a bike from one; shared by the
// replay and the ghost, whose records have the same layout but their own types.
class VehiclePose {
public:
    // The bike's body (its controller's, or the one on its object).
    static engine::Rigidbody* BodyOf(Motorbike_Controller& bike) {
        if (engine::Rigidbody* rb = bike.rigid.get()) return rb;
        return bike.GetComponent<engine::Rigidbody>();
    }

    // A frame record of the bike now: the simulated pose and velocities of its
    // body (its object's pose without one), its three inputs, no handbrake.
    template <class Frame>
    static Frame Capture(Motorbike_Controller& bike) {
        if (engine::Rigidbody* rb = BodyOf(bike))
            return Frame(rb->position(), rb->rotation(), rb->velocity(), rb->angularVelocity(),
                         bike.motorInput, bike.brakeInput, 0.0f, bike.steerInput);
        const engine::Transform* t = bike.transform();
        return Frame(t->position(), t->rotation(), {}, {}, bike.motorInput, bike.brakeInput, 0.0f,
                     bike.steerInput);
    }

    template <class Frame>
    static void Apply(Motorbike_Controller& bike, const Frame& f, bool normalSpeed) {
        Apply(BodyOf(bike), &bike, f.Position, f.Rotation, f.Velocity, f.AngularVelocity,
              f.Throttle, f.Brake, f.Handbrake, f.Steer, normalSpeed);
    }

    // Poses one vehicle. At normal speed the body is moved by physics moves
    // (interpolated like a simulated body) and carries the recorded velocities;
    // at any other speed it is kinematic and placed exactly. The controller gets
    // the recorded inputs so wheels, sounds and rider follow the recording (a
    // motorbike has no handbrake).
    static void Apply(engine::Rigidbody* rigid, Motorbike_Controller* bike,
                      const engine::Vector3& position, const engine::Quaternion& rotation,
                      const engine::Vector3& velocity, const engine::Vector3& angularVelocity,
                      float throttle, float brake, float handbrake, float steer, bool normalSpeed);

    // The chassis's rotation relative to its bike.
    static engine::Quaternion ChassisRotation(const engine::GameObject& chassis) {
        return chassis.transform()->localRotation();
    }
    static void SetChassisRotation(engine::GameObject& chassis, const engine::Quaternion& rot) {
        chassis.transform()->SetLocalRotation(rot);
    }
};

}
