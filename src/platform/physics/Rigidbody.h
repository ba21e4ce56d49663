#pragma once

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/PhysicsLink.h"

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyState;
class PhysicsBodies;
}

// How AddForce and friends read their argument.
enum class ForceMode {
    Force = 0,           // newtons, over the next step, mass-dependent
    Impulse = 1,         // newton-seconds, at once, mass-dependent
    VelocityChange = 2,  // metres per second, at once, mass-independent
    Acceleration = 5,    // metres per second squared, over the next step, mass-independent
};
LEANLINE_REFLECT_ENUM(ForceMode, {"Force", 0}, {"Impulse", 1}, {"VelocityChange", 2},
                      {"Acceleration", 5})

// Freezes of a body's motion: positions along world axes, rotations about the
// body's own axes. Flags combine with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
LEANLINE_REFLECT_ENUM(RigidbodyConstraints, {"None", 0}, {"FreezePositionX", 2},
                      {"FreezePositionY", 4}, {"FreezePositionZ", 8}, {"FreezeRotationX", 16},
                      {"FreezeRotationY", 32}, {"FreezeRotationZ", 64}, {"FreezePosition", 14},
                      {"FreezeRotation", 112}, {"FreezeAll", 126})
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool HasFlag(RigidbodyConstraints set, RigidbodyConstraints flag) {
    return (static_cast<int>(set) & static_cast<int>(flag)) == static_cast<int>(flag);
}

// Drawn pose between physics steps: None shows the pose of the last step,
// Interpolate blends the last two steps (one step behind, always smooth),
// Extrapolate runs the last step's velocity forward.
enum class RigidbodyInterpolation { None = 0, Interpolate = 1, Extrapolate = 2 };
LEANLINE_REFLECT_ENUM(RigidbodyInterpolation, {"None", 0}, {"Interpolate", 1}, {"Extrapolate", 2})

// A simulated body. Its colliders are those on its object and below it (down
// to the next body). Units: kilograms, metres, seconds, radians per second for
// angular velocity. Field edits take effect at the next physics step.
class Rigidbody : public Component {
public:
    float mass = 1.0f;          // kg; values <= 0 are reported and clamped
    float drag = 0.0f;          // 1/s: velocity loses drag * dt of itself per step
    float angularDrag = 0.05f;  // 1/s, the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false;  // moved only by MovePosition/MoveRotation and poses
    RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float maxAngularVelocity = 7.0f;  // rad/s

    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    static void Reflect(FieldList<Rigidbody>& f);

    // Velocity of the centre of mass, m/s, world space. Setting wakes the body.
    Vector3 velocity() const;
    void SetVelocity(const Vector3& value);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& value);

    // Centre of mass in the object's frame. Until set it follows the colliders
    // (volume-weighted centre of their shapes). Setting it is cheap, so it may
    // be set every step; the inertia stays the one of the colliders.
    Vector3 centerOfMass() const;
    void SetCenterOfMass(const Vector3& value);
    void ResetCenterOfMass();
    Vector3 worldCenterOfMass() const;
    // Diagonal inertia about the centre of mass in the object's frame, kg m^2.
    Vector3 inertiaTensor() const;

    // Pose of the simulation (never the interpolated drawn pose). Setting it
    // teleports the body at once.
    Vector3 position() const;
    void SetPosition(const Vector3& value);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& value);
    // Moves the body to the pose at the next step: a kinematic body sweeps
    // there (pushing what is in the way, with the matching velocity); a
    // dynamic body is placed there without breaking its interpolation.
    void MovePosition(const Vector3& value);
    void MoveRotation(const Quaternion& value);

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position,
                            ForceMode mode = ForceMode::Force);
    // Velocity of a world point moving with the body, m/s.
    Vector3 GetPointVelocity(const Vector3& worldPoint) const;
    Vector3 GetRelativePointVelocity(const Vector3& localPoint) const;

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend class WheelCollider;
    friend class detail::PhysicsBodies;
    void ReportOnce(std::uint32_t bit, const std::string& message) const;
    bool CheckFinite(const Vector3& v, const char* what) const;

    detail::PhysicsLink<detail::BodyState> link_;
    // Kept while the body is not in the world, and handed over when it joins.
    Vector3 velocity_;
    Vector3 angularVelocity_;
    Vector3 centerOfMass_;
    bool centerOfMassSet_ = false;
    mutable std::uint32_t reported_ = 0;
};

}
