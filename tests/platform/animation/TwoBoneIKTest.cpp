/*
 * Exercises the two-bone solver on a chain of three parented transforms and judges it by where the
 * joints end up in world space. The fixture builds a fresh arm for each test, but Solve changes
 * the pose in place, so inside a loop each later goal starts from the pose the one before it left.
 * The shoulder is at the origin, which lets the tests use a joint's position as its offset from
 * the shoulder.
 */
#include "platform/animation/TwoBoneIK.h"

#include <gtest/gtest.h>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// An arm along +Z from the origin: upper 0.3 m, lower 0.25 m, its elbow a
// little bent downwards, so "down" is the side it bends to.
class TwoBoneIKTest : public ::testing::Test {
protected:
    void SetUp() override {
        World& w = world.world();
        upper = w.CreateGameObject("Upper")->transform();
        lower = w.CreateGameObject("Lower", upper->gameObject())->transform();
        end = w.CreateGameObject("End", lower->gameObject())->transform();
        // The elbow sits 0.02 below the axis and the hand's offset brings it back up, so the hand
        // starts at (0, 0, 0.55). The bones are therefore slightly longer than 0.3 and 0.25: about
        // 0.3007 and 0.2508.
        lower->SetLocalPosition({0, -0.02f, 0.3f});
        end->SetLocalPosition({0, 0.02f, 0.25f});
    }
    float UpperLength() const { return Vector3::Distance(upper->position(), lower->position()); }
    float LowerLength() const { return Vector3::Distance(lower->position(), end->position()); }

    test::TestWorld world;
    Transform* upper = nullptr;
    Transform* lower = nullptr;
    Transform* end = nullptr;
};

TEST_F(TwoBoneIKTest, ReachesAReachableGoalWithinAMillimetreKeepingTheBones) {
    const float upperLength = UpperLength(), lowerLength = LowerLength();
    // Reachable distances run from the difference of the bone lengths, about 0.05, to their sum,
    // about 0.55; these goals lie between 0.1 and 0.45 from the shoulder.
    const Vector3 goals[] = {{0.1f, 0.2f, 0.3f},
                             {-0.2f, -0.1f, 0.25f},
                             {0, 0, 0.1f},
                             {0.3f, 0.0f, -0.2f},
                             {0.0f, 0.4f, 0.2f}};
    for (const Vector3& goal : goals) {
        SCOPED_TRACE(::testing::Message() << goal.x << "," << goal.y << "," << goal.z);
        TwoBoneIK::Solve(*upper, *lower, *end, goal, Quaternion::identity, 1, 0, {0, -1.0f, 0.2f});
        EXPECT_LT(Vector3::Distance(end->position(), goal), 0.001f);
        EXPECT_NEAR(UpperLength(), upperLength, 1e-4f);
        EXPECT_NEAR(LowerLength(), lowerLength, 1e-4f);
    }
}

TEST_F(TwoBoneIKTest, StretchesTowardsAnUnreachableGoalWithoutFlippingTheElbow) {
    const float reach = UpperLength() + LowerLength();
    for (const Vector3& goal :
         {Vector3(0, 0.3f, 1.5f), Vector3(0.8f, 0, 0.2f), Vector3(0, -2, 0)}) {
        SCOPED_TRACE(::testing::Message() << goal.x << "," << goal.y << "," << goal.z);
        // The sideways 0.3 matters for the goal straight down: without it the hint would lie on
        // the line to the goal and have no side to compare. With it, hintOff is (0.3, 0, 0) there.
        const Vector3 hint = Vector3(0, -1, 0) + goal.normalized() * 0.1f + Vector3(0.3f, 0, 0);
        TwoBoneIK::Solve(*upper, *lower, *end, goal, Quaternion::identity, 1, 0, hint);
        const Vector3 dir = goal.normalized();
        // The hand lies on the line to the goal at the arm's full length.
        EXPECT_LT(Vector3::Distance(end->position(), dir * reach), 0.001f);
        // The elbow stays (barely) on the hint's side of that line.
        const Vector3 elbow = lower->position();
        const Vector3 elbowOff = elbow - dir * Vector3::Dot(elbow, dir);
        const Vector3 hintOff = hint - dir * Vector3::Dot(hint, dir);
        EXPECT_GT(Vector3::Dot(elbowOff, hintOff), 0.0f);
    }
}

TEST_F(TwoBoneIKTest, TheElbowBendsTowardsTheHint) {
    const Vector3 goal(0, 0, 0.4f);
    for (const Vector3& side : {Vector3::up, Vector3::down, Vector3::right, Vector3::left}) {
        TwoBoneIK::Solve(*upper, *lower, *end, goal, Quaternion::identity, 1, 0,
                         side + goal * 0.5f);
        EXPECT_LT(Vector3::Distance(end->position(), goal), 0.001f);
        // With the goal 0.4 away the elbow stands about 0.19 off the line, so 0.05 tells a real
        // bend from a nearly straight arm.
        EXPECT_GT(Vector3::Dot(lower->position(), side), 0.05f);
    }
}

TEST_F(TwoBoneIKTest, WeightsMixTheAnimatedPoseWithTheGoal) {
    const Vector3 animated = end->position();
    const Vector3 goal(0.2f, 0.2f, 0.3f);
    const Quaternion turned = Quaternion::Euler(0, 90, 0);
    TwoBoneIK::Solve(*upper, *lower, *end, goal, turned, 0.5f, 1.0f, Vector3::down);
    // Half weight aims at the midpoint (0.1, 0.1, 0.425), about 0.45 from the shoulder and so
    // still within reach.
    EXPECT_LT(Vector3::Distance(end->position(), Vector3::Lerp(animated, goal, 0.5f)), 0.001f);
    EXPECT_LT(Quaternion::Angle(end->rotation(), turned), 0.1f);
    // Nothing moves at weight 0.
    const Vector3 before = end->position();
    TwoBoneIK::Solve(*upper, *lower, *end, {1, 1, 1}, Quaternion::identity, 0, 0, Vector3::up);
    EXPECT_LT(Vector3::Distance(end->position(), before), 1e-6f);
}

}
}
