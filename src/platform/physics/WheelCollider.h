#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/Collider.h"
#include "platform/physics/JointSpring.h"
#include "platform/physics/WheelFrictionCurve.h"
#include "platform/physics/WheelHit.h"

namespace engine {

class Rigidbody;

// A ray-cast wheel of the Rigidbody above it (see docs/physics.md for the
// suspension and tyre model). The suspension hangs from the object's position
// (+ center) along the object's -Y axis: fully compressed the wheel's centre
// is there, fully extended it is suspensionDistance lower. Units: metres,
// kilograms, newton-metres for torques, degrees for steerAngle.
class WheelCollider : public Collider {
public:
    Vector3 center;
    float radius = 0.5f;
    float mass = 20.0f;                  // kg, sets the wheel's spin inertia (m r^2 / 2)
    float suspensionDistance = 0.3f;     // m of travel
    float forceAppPointDistance = 0.0f;  // m above the contact point where forces act
    JointSpring suspensionSpring;
    WheelFrictionCurve forwardFriction{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    WheelFrictionCurve sidewaysFriction{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float wheelDampingRate = 0.25f;  // N m per rad/s of spin
    float motorTorque = 0.0f;        // N m, positive drives forward
    float brakeTorque = 0.0f;        // N m, >= 0
    float steerAngle = 0.0f;         // degrees about the object's Y axis, positive to the right

    WheelCollider() = default;
    WheelCollider(const WheelCollider& other) = default;
    ~WheelCollider() override;

    static void Reflect(FieldList<WheelCollider>& f);

    // Wheel speed, revolutions per minute, positive rolling forward.
    float rpm() const;
    bool isGrounded() const { return grounded_; }
    // The contact of the last step; false (and a cleared hit) in the air.
    bool GetGroundHit(WheelHit& hit) const;
    // Pose of the visual wheel: centre on the suspension, turned by steering and spin.
    void GetWorldPose(Vector3& position, Quaternion& rotation) const;
    // Suspension compression of the last step, metres (0 = fully extended).
    float compression() const { return compression_; }

    // Casts the wheel's ray for this step; true when it touches ground.
    bool ProbeGround();
    // Runs the suspensions and tyres of one body's wheels (probed this step)
    // for a step of `dt` seconds, together, and adds their forces to the body.
    static void SimulateBody(Rigidbody& body, const std::vector<WheelCollider*>& wheels, float dt);

    void OnEnable() override;
    void OnDisable() override;

protected:
    ShapeKind shapeKind() const override { return ShapeKind::None; }
    std::uint64_t shapeKey() const override { return 0; }

private:
    Rigidbody* FindBody() const;
    // False (reported once) when a setting is not a finite number.
    bool Validate() const;

    // Spin state.
    float angularVelocity_ = 0.0f;  // rad/s
    float spinAngle_ = 0.0f;        // degrees, for the drawn wheel
    bool grounded_ = false;
    float compression_ = 0.0f;
    WheelHit hit_;
    Ref<Collider> hitCollider_;
    // Probe result, reused by Simulate in the same step.
    bool probed_ = false;
    float probeDistance_ = 0.0f;
    Vector3 probePoint_, probeNormal_;
    Ref<Collider> probeCollider_;
};

}
