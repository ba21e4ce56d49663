/*
 * Poses a rider from the inputs of the bike he sits on. Awake finds the animator, the bike and its
 * rigidbody; Update then places the rider on the seat, slides the look target and feeds the lean,
 * movement and standing values to the animator. OnAnimatorIK pulls head, hands and feet to their
 * targets, and OnAnimatorPosed copies the finger rotations. The lean and movement fields carry
 * their values from frame to frame, and steps whose references are missing are skipped.
 */
#include "effects/IKRacer.h"

#include <vector>

#include "effects/RiderRules.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"

namespace leanline {

using engine::AvatarIKGoal;
using engine::Transform;

void IKRacer::Reflect(engine::FieldList<IKRacer>& f) {
    f.Field("animator", &IKRacer::animator);
    f.Field("enableIK", &IKRacer::enableIK);
    f.Field("bike_controller", &IKRacer::bike_controller);
    f.Field("attachedRigidbody", &IKRacer::attachedRigidbody);
    f.Field("rightHandTarget", &IKRacer::rightHandTarget);
    f.Field("leftHandTarget", &IKRacer::leftHandTarget);
    f.Field("leftFootTarget", &IKRacer::leftFootTarget);
    f.Field("rightFootTarget", &IKRacer::rightFootTarget);
    f.Field("driverLookTarget", &IKRacer::driverLookTarget);
    f.Field("seatPosition", &IKRacer::seatPosition).Unit("m");
    f.Field("leftHandRef", &IKRacer::leftHandRef);
    f.Field("rightHandRef", &IKRacer::rightHandRef);
    f.Field("initialDriverLookX", &IKRacer::initialDriverLookX).Unit("m");
    f.Field("steer", &IKRacer::steer).Range(-1, 1);
    f.Field("bikerMoveAlong", &IKRacer::bikerMoveAlong);
    f.Field("bikerLeanAngle", &IKRacer::bikerLeanAngle);
}

void IKRacer::Awake() {
    animator = GetComponent<engine::Animator>();
    // Only the topmost object of the hierarchy is searched, so a controller placed further down is
    // not found.
    if (Transform* root = transform()->root())
        bike_controller = root->gameObject()->GetComponent<Motorbike_Controller>();
    if (bike_controller)
        attachedRigidbody = bike_controller->gameObject()->GetComponent<engine::Rigidbody>();
    // Has to be read before Update first moves the target: this is the rest position that steering
    // is added to, and a later reading would include an offset.
    if (driverLookTarget) initialDriverLookX = driverLookTarget->localPosition().x;
    if (animator && bike_controller) animator->SetLayerWeight(kNonMotorbikeLayer, 0.0f);
}

void IKRacer::Update() {
    // Done before the bike check, so the rider is put back on the seat each frame even when no
    // bike was found.
    transform()->SetLocalPosition(seatPosition);
    if (!bike_controller) return;
    const float dt = engine::Time::deltaTime();
    const Motorbike_Controller& bike = *bike_controller;
    steer = bike.steerInput;
    if (driverLookTarget) {
        const engine::Vector3 at = driverLookTarget->localPosition();
        // Steering moves the goal by up to one metre: a rest X of 0.2 with steer -1 gives -0.8.
        // Height and depth stay as they are, and the Lerp below covers only a share of the
        // remaining gap each frame.
        const engine::Vector3 to(steer + initialDriverLookX, at.y, at.z);
        driverLookTarget->SetLocalPosition(
            engine::Vector3::Lerp(at, to, dt * RiderRules::kLookRate));
    }
    // The step has to stand left of the &&: with the animator tested first, short-circuiting would
    // skip the step whenever there is no animator.
    if (RiderRules::StepLean(bikerLeanAngle, bike.steerInput, dt) && animator)
        animator->SetFloat("lean", bikerLeanAngle);
    if (RiderRules::StepMoveAlong(bikerMoveAlong, bike.motorInput, bike.brakeInput, dt) && animator)
        animator->SetFloat("moveAlong", bikerMoveAlong);
    if (!animator || !attachedRigidbody) return;
    const float roll = bike.transform()->localEulerAngles().z;
    // While the bike leans too far for this test, the layer keeps the weight it was last given.
    // The speed is a magnitude, so rolling backwards counts like riding forwards.
    if (RiderRules::UprightEnoughToStand(roll))
        animator->SetLayerWeight(
            kStandingLayer, RiderRules::StandingWeight(attachedRigidbody->velocity().magnitude()));
}

void IKRacer::OnAnimatorPosed() {
    // Both references are needed; with one missing, neither hand is copied.
    if (!leftHandRef || !rightHandRef) return;
    CopyFingers(engine::HumanBone::LeftHand, *leftHandRef);
    CopyFingers(engine::HumanBone::RightHand, *rightHandRef);
}

void IKRacer::CopyFingers(engine::HumanBone hand, Transform& reference) {
    Transform* bone = animator ? animator->GetBoneTransform(hand) : nullptr;
    if (!bone) return;
    const std::vector<Transform*> rider =
        bone->gameObject()->GetComponentsInChildren<Transform>(true);
    // Bones are paired by their place in the two lists, so a bone added to one rig alone shifts
    // the pairs after it. The loop's bounds only stop it at the end of the shorter list.
    const std::vector<Transform*> ref =
        reference.gameObject()->GetComponentsInChildren<Transform>(true);
    // Index 0 is the hand itself; the rigs share one layout.
    for (size_t i = 1; i < rider.size() && i < ref.size(); ++i)
        rider[i]->SetLocalRotation(ref[i]->localRotation());
}

// Full weight lets the target decide position and rotation instead of blending with the animation.
// Both are taken in world space, so the target may hang under any parent.
void IKRacer::Reach(engine::Animator& a, AvatarIKGoal goal, const Transform& t) {
    a.SetIKPositionWeight(goal, 1.0f);
    a.SetIKRotationWeight(goal, 1.0f);
    a.SetIKPosition(goal, t.position());
    a.SetIKRotation(goal, t.rotation());
}

// The layer index is ignored, so each layer that triggers this call sets the same goals.
void IKRacer::OnAnimatorIK(int) {
    if (!animator) return;
    engine::Animator& a = *animator;
    if (!enableIK) {
        a.SetIKPositionWeight(AvatarIKGoal::RightHand, 0.0f);
        a.SetIKRotationWeight(AvatarIKGoal::RightHand, 0.0f);
        a.SetLookAtWeight(0.0f);
        return;
    }
    if (driverLookTarget) {
        a.SetLookAtWeight(1.0f);
        a.SetLookAtPosition(driverLookTarget->position());
    }
    // Hands are handled as a pair, and so are the feet below: if one target is missing, neither
    // limb of that pair gets a goal here.
    if (rightHandTarget && leftHandTarget) {
        Reach(a, AvatarIKGoal::RightHand, *rightHandTarget);
        Reach(a, AvatarIKGoal::LeftHand, *leftHandTarget);
    }
    if (leftFootTarget && rightFootTarget) {
        Reach(a, AvatarIKGoal::LeftFoot, *leftFootTarget);
        Reach(a, AvatarIKGoal::RightFoot, *rightFootTarget);
    }
}

}
