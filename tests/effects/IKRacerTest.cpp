/*
 * Checks the rider's pose on the bike: the animation values that build up from the bike's inputs,
 * and the inverse kinematics that bring hands, feet and head to their targets. The tests set
 * inputs on the controller, step the world, and then read the animator or the bones. Data flows
 * one way, from bike to rider, and the last test holds the rider to that.
 */
#include "effects/IKRacer.h"

#include <gtest/gtest.h>

#include "effects/RiderTestSupport.h"
#include "platform/math/Quaternion.h"

namespace leanline {
namespace {

using engine::AvatarIKGoal;
using engine::HumanBone;

class IKRacerTest : public test::RiderFixture {};

// There is no world step here, so the references, the layer weight and the remembered rest
// position of the look target must be set while the fixture builds the rider.
TEST_F(IKRacerTest, WhenCreatedItFindsTheBikeAndSwitchesOffTheNonMotorbikeLayer) {
    EXPECT_EQ(rider->bike_controller.get(), controller);
    EXPECT_EQ(rider->attachedRigidbody.get(), bike->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(animator->GetLayerWeight(IKRacer::kNonMotorbikeLayer), 0.0f);
    EXPECT_EQ(rider->initialDriverLookX, rider->driverLookTarget->localPosition().x);
}

TEST_F(IKRacerTest, SteeringRightForAThirdOfASecondLeansFullyAndReleaseKeepsIt) {
    controller->steerInput = 1.0f;
    // 20 frames of 0.02 s are 0.4 s, a little more than the third of a second needed to go from 0
    // to 1 at 3 per second.
    world.StepFrames(20);
    EXPECT_NEAR(animator->GetFloat("lean"), 1.0f, 1e-4f);
    // Zero input does not bring the rider upright: 0.6 s later the lean is still 1.
    controller->steerInput = 0.0f;
    world.StepFrames(30);
    EXPECT_NEAR(animator->GetFloat("lean"), 1.0f, 1e-4f);
    EXPECT_NEAR(rider->bikerLeanAngle, 1.0f, 1e-4f);
}

TEST_F(IKRacerTest, BrakingAfterFullThrottleTakesMoveAlongDownInTwoThirdsOfASecond) {
    controller->motorInput = 1.0f;
    world.StepFrames(25);
    EXPECT_GE(animator->GetFloat("moveAlong"), 1.0f - 1e-4f);
    // Fixes the starting point, so the way down does not depend on where the throttle phase ended.
    // From 1 to -1 at 3 per second takes about 0.67 s, which fits into the 40 frames (0.8 s).
    rider->bikerMoveAlong = 1.0f;
    controller->motorInput = 0.0f;
    controller->brakeInput = 1.0f;
    world.StepFrames(40);
    EXPECT_NEAR(animator->GetFloat("moveAlong"), -1.0f, 1e-4f);
}

// No input is set, so the bike is at rest and the standing layer has its full weight after a
// single step.
TEST_F(IKRacerTest, TheStandingLayerIsWholeAtAStandstill) {
    world.Step();
    EXPECT_NEAR(animator->GetLayerWeight(IKRacer::kStandingLayer), 1.0f, 1e-6f);
}

TEST_F(IKRacerTest, HandsHoldTheGripsAndTheHeadLooksAtItsTarget) {
    controller->steerInput = -1.0f;
    // 0.6 s of steering give the lean and the look target time to move before the bones are
    // compared with the grips.
    world.StepFrames(30);
    for (auto [bone, grip] : {std::pair{HumanBone::RightHand, "Chassis/Handlebars/Right Grip"},
                              std::pair{HumanBone::LeftHand, "Chassis/Handlebars/Left Grip"}}) {
        SCOPED_TRACE(grip);
        EXPECT_LT(engine::Vector3::Distance(Bone(bone)->position(), Part(grip)->position()),
                  0.001f);
        EXPECT_LT(engine::Quaternion::Angle(Bone(bone)->rotation(), Part(grip)->rotation()), 0.5f);
    }
    // The look target slid left with the steering, and the head faces it.
    EXPECT_LT(rider->driverLookTarget->localPosition().x, -0.5f);
    engine::Transform* head = Bone(HumanBone::Head);
    const engine::Vector3 to =
        (rider->driverLookTarget->position() - head->position()).normalized();
    // The dot product of two unit vectors is the cosine of the angle between them, so 0.99 allows
    // about 8 degrees.
    EXPECT_GT(engine::Vector3::Dot(head->forward(), to), 0.99f);
    // Pinned to the seat.
    EXPECT_EQ(rider->transform()->localPosition(), rider->seatPosition);
}

TEST_F(IKRacerTest, FeetWithoutTargetsFollowTheAnimation) {
    // The first half of the test needs a rider without foot targets; with one set, the foot would
    // follow it and not the animation.
    ASSERT_FALSE(rider->leftFootTarget);
    world.Step();
    const engine::Vector3 ikFoot = Bone(HumanBone::LeftFoot)->position();
    // The same frame posed by the animation alone.
    rider->SetEnabled(false);
    // A disabled rider no longer updates these weights, so they are cleared by hand. Otherwise the
    // goals of the last step would still act when the pose is evaluated.
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
    animator->SetLookAtWeight(0);
    // A time step of 0 poses the skeleton again without moving the animation on, so both foot
    // positions belong to the same moment.
    animator->Evaluate(0);
    EXPECT_LT(engine::Vector3::Distance(Bone(HumanBone::LeftFoot)->position(), ikFoot), 1e-5f);
    // With targets the feet go to them.
    rider->SetEnabled(true);
    rider->leftFootTarget = Part("Chassis/Left Peg");
    rider->rightFootTarget = Part("Chassis/Right Peg");
    world.Step();
    EXPECT_LT(engine::Vector3::Distance(Bone(HumanBone::LeftFoot)->position(),
                                        rider->leftFootTarget->position()),
              0.001f);
}

TEST_F(IKRacerTest, WithIKOffOnlyTheRightHandAndTheLookAreReset) {
    world.Step();
    // The weight has to be 1 beforehand, or finding it at 1 after the switch would not show that
    // it was kept.
    ASSERT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    // Switching off clears the weights of the right hand and the look, while the left hand keeps
    // those of the step before.
    rider->enableIK = false;
    world.Step();
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::RightHand), 0.0f);
    EXPECT_EQ(animator->GetLookAtWeight(), 0.0f);
    EXPECT_EQ(animator->GetIKPositionWeight(AvatarIKGoal::LeftHand), 1.0f);
    EXPECT_EQ(animator->GetIKRotationWeight(AvatarIKGoal::LeftHand), 1.0f);
    // The left hand still holds its grip; the right one hangs where the pose has it.
    EXPECT_LT(engine::Vector3::Distance(Bone(HumanBone::LeftHand)->position(),
                                        Part("Chassis/Handlebars/Left Grip")->position()),
              0.001f);
    EXPECT_GT(engine::Vector3::Distance(Bone(HumanBone::RightHand)->position(),
                                        Part("Chassis/Handlebars/Right Grip")->position()),
              0.01f);
}

TEST_F(IKRacerTest, FingersCopyTheReferenceHands) {
    // Reference rigs: copies of the rider's own hands, fingers turned.
    auto makeRef = [&](HumanBone hand) {
        engine::GameObject* copy = engine::Instantiate(*Bone(hand)->gameObject());
        // The root of the copy is the hand itself and keeps its rotation; only the bones below it
        // are turned.
        for (engine::Transform* t : copy->GetComponentsInChildren<engine::Transform>(true))
            if (t != copy->transform()) t->SetLocalRotation(engine::Quaternion::Euler(80, 0, 0));
        return copy->transform();
    };
    rider->leftHandRef = makeRef(HumanBone::LeftHand);
    rider->rightHandRef = makeRef(HumanBone::RightHand);
    world.Step();
    // Local rotations are compared, so it does not matter how the hand is turned to hold its grip.
    const engine::Quaternion curled = engine::Quaternion::Euler(80, 0, 0);
    for (HumanBone b : {HumanBone::LeftFingers, HumanBone::LeftThumb, HumanBone::RightFingerTips})
        EXPECT_LT(engine::Quaternion::Angle(Bone(b)->localRotation(), curled), 0.01f);
}

TEST_F(IKRacerTest, TheRiderNeverChangesTheBike) {
    // Recorded before the steps. Steering and brake are then both set to full, so the rider is
    // busy while the bike is checked for changes.
    const engine::Vector3 chassisAt = Part("Chassis")->localPosition();
    const float mass = bike->GetComponent<engine::Rigidbody>()->mass;
    controller->steerInput = 1.0f;
    controller->brakeInput = 1.0f;
    world.StepFrames(10);
    // Exact comparison is intended: the rider may read these values but not write them, so not
    // even rounding is allowed.
    EXPECT_EQ(controller->steerInput, 1.0f);
    EXPECT_EQ(controller->brakeInput, 1.0f);
    EXPECT_EQ(bike->GetComponent<engine::Rigidbody>()->mass, mass);
    EXPECT_EQ(Part("Chassis")->localPosition(), chassisAt);
}

}
}
