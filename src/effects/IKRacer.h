#pragma once

#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorIKListener.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector3.h"
#include "platform/physics/Rigidbody.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {

// Makes the rider follow the bike: pinned to the seat, the head towards a
// look target that slides sideways with the steering, "lean" and
// "moveAlong" blend values fed from the steering, throttle and brake, the
// standing layer (3) faded in below 15 km/h, hands on the grips and feet on
// the pegs by the animator's inverse kinematics, fingers copied from two
// reference hands. It only reads the bike; it never changes it.
class IKRacer : public engine::Behaviour, public engine::AnimatorIKListener {
public:
    static constexpr const char* kTypeName = "IKRacer";

    // The rider's standing layer and the layer motorbikes switch off.
    static constexpr int kStandingLayer = 3;
    static constexpr int kNonMotorbikeLayer = 2;

    engine::Ref<engine::Animator> animator;
    bool enableIK = true;
    engine::Ref<Motorbike_Controller> bike_controller;
    engine::Ref<engine::Rigidbody> attachedRigidbody;
    engine::Ref<engine::Transform> rightHandTarget;
    engine::Ref<engine::Transform> leftHandTarget;
    engine::Ref<engine::Transform> leftFootTarget;
    engine::Ref<engine::Transform> rightFootTarget;
    engine::Ref<engine::Transform> driverLookTarget;
    engine::Vector3 seatPosition;  // m, local to the rider's parent
    engine::Ref<engine::Transform> leftHandRef;
    engine::Ref<engine::Transform> rightHandRef;
    float initialDriverLookX = 0.0f;  // m, the look target's local X when created
    float steer = 0.0f;               // -1..1
    float bikerMoveAlong = 0.0f;      // about -1..1
    float bikerLeanAngle = 0.0f;      // about -1..1

    static void Reflect(engine::FieldList<IKRacer>& f);

    void Awake() override;
    void Update() override;
    void OnAnimatorPosed() override;
    void OnAnimatorIK(int layerIndex) override;

private:
    void CopyFingers(engine::HumanBone hand, engine::Transform& reference);
    static void Reach(engine::Animator& a, engine::AvatarIKGoal goal, const engine::Transform& t);
};

}
