/*
 * Tests animation from the data upwards: pose files, the controller that blends them, and the
 * animator that applies the result to a rider's bones. The first tests parse JSON and need no rig.
 * RiderAnimatorTest takes a rider from a bike template, and its tests set parameters, layer
 * weights or goals, call Evaluate and then read the bone transforms. Settings show on the bones
 * only after the next Evaluate, so each change is followed by one.
 */
#include "platform/animation/Animator.h"

#include <gtest/gtest.h>

#include "app/GameComponents.h"
#include "platform/animation/AnimationPose.h"
#include "platform/animation/AnimatorController.h"
#include "platform/animation/AnimatorIKListener.h"
#include "platform/core/DataValue.h"
#include "platform/core/GameObject.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Returns null if either the JSON or the pose in it is refused; error then holds the reason from
// whichever stage failed.
std::shared_ptr<AnimationPose> PoseOf(const char* json, std::string* error) {
    auto tree = DataValue::Parse(json, error);
    return tree ? AnimationPose::FromData(*tree, error) : nullptr;
}

TEST(AnimationPoseTest, DamagedPoseFilesAreRefusedWithTheReason) {
    struct Case {
        const char* json;
        const char* reason;
    };
    for (const Case& c :
         {Case{R"({})", "\"keyframes\" is missing or empty"},
          Case{R"({"keyframes": [{"bones": {"Tail": {"rotation": [0, 0, 0]}}}]})",
               "keyframe 0: unknown bone \"Tail\""},
          Case{R"({"keyframes": [{"bones": {"Head": {"rotation": [0, "a", 0]}}}]})",
               "keyframe 0: Head is not a list of three numbers"},
          Case{R"({"keyframes": [{"bones": {"Head": {"position": [0, 1, 0]}}}]})",
               "keyframe 0: only the hips carry a position"},
          Case{R"({"keyframes": [{"time": 1, "bones": {}}, {"time": 0.5, "bones": {}}]})",
               "keyframe 1: times must rise"}}) {
        std::string error;
        EXPECT_FALSE(PoseOf(c.json, &error)) << c.json;
        // The whole message is compared, so rewording one in the loader means changing it here
        // too.
        EXPECT_EQ(error, c.reason);
    }
}

TEST(AnimationPoseTest, KeyframesBlendInALoop) {
    std::string error;
    auto pose = PoseOf(R"({"keyframes": [{"time": 0, "bones": {"Head": {"rotation": [0, 0, 0]}}},
                                         {"time": 1, "bones": {"Head": {"rotation": [0, 90, 0]}}},
                                         {"time": 2, "bones": {"Head": {"rotation": [0, 0, 0]}}}]})",
                       &error);
    ASSERT_TRUE(pose) << error;
    const auto head = static_cast<size_t>(HumanBone::Head);
    // Half way between the keys at 0 and 1 s the head has turned half of 90 degrees.
    EXPECT_NEAR(Quaternion::Angle(pose->Sample(0.5f).rotation[head], Quaternion::Euler(0, 45, 0)),
                0.0f, 0.1f);
    // The loop is 2 s long, so 3 s wraps round to the key at 1 s.
    EXPECT_NEAR(Quaternion::Angle(pose->Sample(3.0f).rotation[head], Quaternion::Euler(0, 90, 0)),
                0.0f, 0.1f);
    // A bone that no keyframe mentions is marked as having no rotation, which tells it apart from
    // one posed at zero.
    EXPECT_FALSE(pose->Sample(0.5f).hasRotation[static_cast<size_t>(HumanBone::Hips)]);
}

TEST(AnimatorControllerTest, TheRiderControllerHasItsParametersAndLayers) {
    test::TestWorld world;
    std::string error;
    auto controller = Assets::Load<AnimatorController>("SportBikeRider", &error);
    ASSERT_TRUE(controller) << error;
    ASSERT_EQ(controller->layers.size(), 4u);
    EXPECT_EQ(controller->layers[1].tree.kind, BlendTree::Kind::Freeform2D);
    EXPECT_EQ(controller->layers[1].tree.parameterX, "lean");
    EXPECT_EQ(controller->layers[1].tree.parameterY, "moveAlong");
    EXPECT_EQ(controller->layers[3].name, "Standing");
    auto bad = DataValue::Parse(
        R"({"parameters": {"lean": 0}, "layers": [{"tree": {"type": "1D", "x": "speed",
            "children": [{"pose": "SportBikeRiderNeutral", "at": 0}]}}]})",
        &error);
    // The JSON itself is valid, so the refusal below comes from the controller's own check: the
    // tree names "speed" but only "lean" is declared.
    ASSERT_TRUE(bad);
    EXPECT_FALSE(AnimatorController::FromData(*bad, &error));
    EXPECT_EQ(error, "layer 0: unknown parameter \"speed\"");
}

// The sport bike's rider, posed without the rider's own component: the
// animator alone.
class RiderAnimatorTest : public ::testing::Test {
protected:
    // Loads the opponent's bike and takes the animator straight from its rider. The components
    // have to be registered before the template is instantiated.
    void SetUp() override {
        leanline::RegisterGameComponents();
        auto prefab = Assets::Load<Prefab>("SportBike_Opponent");
        ASSERT_TRUE(prefab);
        bike = Instantiate(AssetRef<Prefab>(prefab));
        ASSERT_TRUE(bike);
        Transform* rider = bike->transform()->Find("Chassis/Rider");
        ASSERT_TRUE(rider);
        animator = rider->gameObject()->GetComponent<Animator>();
        ASSERT_TRUE(animator);
        // The rider's own component sets goals too; these tests set their own.
        auto* rules =
            dynamic_cast<Component*>(rider->gameObject()->GetComponent<AnimatorIKListener>());
        // The listener is found by its interface, which has no enable switch of its own here; the
        // cast reaches the Component that has one.
        ASSERT_TRUE(rules);
        rules->SetEnabled(false);
        ASSERT_TRUE(animator->isHuman());
    }
    test::TestWorld world;
    GameObject* bike = nullptr;
    Animator* animator = nullptr;
};

TEST_F(RiderAnimatorTest, LayersBlendThePosesByTheParameters) {
    Transform* spine = animator->GetBoneTransform(HumanBone::Spine);
    // Takes layer 2 out of the blend, so that its pose cannot disturb the spine rotations compared
    // below.
    animator->SetLayerWeight(2, 0);
    animator->SetFloat("lean", 0);
    // A step of zero poses the bones without letting time pass, so the poses compared differ only
    // by the parameters.
    animator->Evaluate(0);
    const Quaternion neutral = spine->localRotation();
    animator->SetFloat("lean", 1);
    animator->Evaluate(0);
    const Quaternion right = spine->localRotation();
    animator->SetFloat("lean", 0.5f);
    animator->Evaluate(0);
    // With lean at 0.5 the spine should be half way between the neutral and the full-right pose,
    // within half a degree.
    EXPECT_NEAR(Quaternion::Angle(spine->localRotation(), Quaternion::Slerp(neutral, right, 0.5f)),
                0.0f, 0.5f);
    // Leaning right tips the upper body's top towards +X.
    animator->SetFloat("lean", 1);
    animator->Evaluate(0);
    EXPECT_GT(animator->GetBoneTransform(HumanBone::Head)->position().x,
              bike->transform()->position().x + 0.05f);
    // Setting an unknown parameter is not fatal; it leaves a message in the log.
    animator->SetFloat("nothing", 1);
    EXPECT_TRUE(world.log().ContainsSubstring("has no parameter \"nothing\""));
}

TEST_F(RiderAnimatorTest, HandsReachTheirGoalsAfterTheAnimationAndFeetWithoutGoalsFollowIt) {
    Transform* grip = bike->transform()->Find("Chassis/Handlebars/Right Grip");
    Transform* hand = animator->GetBoneTransform(HumanBone::RightHand);
    Transform* foot = animator->GetBoneTransform(HumanBone::LeftFoot);
    animator->Evaluate(0);
    // This pose, taken before any goal is set, is the reference for the foot: with only a hand
    // goal active it must not move.
    const Vector3 animatedFoot = foot->position();
    // A goal needs both a weight and a position; at weight 1 the hand goes all the way to the
    // grip.
    animator->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    animator->SetIKPosition(AvatarIKGoal::RightHand, grip->position());
    animator->Evaluate(0);
    EXPECT_LT(Vector3::Distance(hand->position(), grip->position()), 0.001f);
    EXPECT_LT(Vector3::Distance(foot->position(), animatedFoot), 1e-5f);
    // A foot goal moves the foot.
    const Vector3 down = animatedFoot + Vector3(0, -0.2f, 0.1f);
    animator->SetIKPositionWeight(AvatarIKGoal::LeftFoot, 1);
    animator->SetIKPosition(AvatarIKGoal::LeftFoot, down);
    animator->Evaluate(0);
    EXPECT_LT(Vector3::Distance(foot->position(), down), 0.001f);
}

TEST_F(RiderAnimatorTest, TheLookAtGoalTurnsTheHead) {
    Transform* head = animator->GetBoneTransform(HumanBone::Head);
    animator->Evaluate(0);
    // The target lies 3 m to the right and 3 m ahead, about 45 degrees to the side. It is measured
    // from the animated head, hence the Evaluate before it.
    const Vector3 target = head->position() + bike->transform()->right() * 3 + head->forward() * 3;
    animator->SetLookAtWeight(1, 0, 1, 0);
    animator->SetLookAtPosition(target);
    animator->Evaluate(0);
    // A dot product above 0.999 means the head points within about 2.6 degrees of the target.
    EXPECT_GT(Vector3::Dot(head->forward(), (target - head->position()).normalized()), 0.999f);
}

TEST_F(RiderAnimatorTest, ARigThatLosesABoneStopsBeingPosedWithAWarning) {
    Transform* forearm = animator->GetBoneTransform(HumanBone::LeftLowerArm);
    ASSERT_TRUE(forearm);
    // Destroying the forearm takes its child, the hand, along, which is why the warning names both
    // bones.
    Object::DestroyImmediate(forearm->gameObject());
    // The goal asks for the very arm that is gone, so Evaluate has to notice the loss before it
    // solves for that hand.
    animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    animator->Evaluate(0.1f);
    EXPECT_FALSE(animator->isHuman());
    EXPECT_TRUE(world.log().ContainsSubstring("missing bones: LeftLowerArm, LeftHand"));
}

}
}
