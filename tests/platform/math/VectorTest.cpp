/*
 * Checks the 2, 3 and 4 component vectors: products, comparison, normalizing, angles, movement and
 * conversion. The == operator accepts tiny differences, so it serves for most results; Near takes
 * over where trigonometry or many steps add more error. Several cases feed in zero vectors, which
 * have no direction, and fix the plain value that must come back instead of NaN.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/MathTestUtil.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace engine {
namespace {

using test::Near;

TEST(VectorTest, CrossFollowsTheLeftHandedAxes) {
    // Swapping the operands would negate the result, so these three lines fix the argument order
    // that face normals and rotations depend on.
    EXPECT_TRUE(Vector3::Cross(Vector3::up, Vector3::forward) == Vector3::right);
    EXPECT_TRUE(Vector3::Cross(Vector3::forward, Vector3::right) == Vector3::up);
    EXPECT_TRUE(Vector3::Cross(Vector3::right, Vector3::up) == Vector3::forward);
}

TEST(VectorTest, EqualityIsApproximate) {
    // A difference of about 1e-6 is equal and one of 1e-4 is not, so the limit lies between them.
    EXPECT_TRUE((Vector3{1, 2, 3}) == (Vector3{1, 2, 3.000001f}));
    EXPECT_FALSE((Vector3{1, 2, 3}) == (Vector3{1, 2, 3.0001f}));
    EXPECT_TRUE((Vector2{1, 2}) != (Vector2{1, 2.001f}));
}

TEST(VectorTest, NormalizeNearZeroGivesZero) {
    // The second vector is not zero but still too short to have a reliable direction. In the
    // third, squaring 1e-20 gives 1e-40, below the normal float range, so dividing by the length
    // could go wrong.
    const Vector3 tiny[] = {Vector3::zero, Vector3{1e-7f, 0, 0}, Vector3{1e-20f, -1e-20f, 1e-20f}};
    for (const Vector3& v : tiny) {
        Vector3 n = v.normalized();
        // Checked separately to tell a NaN from an ordinary wrong value.
        EXPECT_FALSE(std::isnan(n.x));
        EXPECT_TRUE(n == Vector3::zero);
    }
    EXPECT_TRUE((Vector2{0, 0}).normalized() == Vector2::zero);
    EXPECT_TRUE((Vector4{}).normalized() == Vector4::zero);
    EXPECT_NEAR((Vector3{3, 4, 12}).normalized().magnitude(), 1.0f, 1e-6f);
    Vector3 v{0, 5, 0};
    // Normalize changes the vector in place, while normalized() returns a copy.
    v.Normalize();
    EXPECT_TRUE(v == Vector3::up);
}

TEST(VectorTest, AnglesAndSignedAngles) {
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::right), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3::back), 180.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::forward, Vector3{1, 0, 1}), 45.0f, 1e-3f);
    // A zero vector has no direction; the agreed angle is 0.
    EXPECT_EQ(Vector3::Angle(Vector3::zero, Vector3::right), 0.0f);
    // Turning from forward to right is a positive turn about up.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::right, Vector3::up), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward, Vector3::left, Vector3::up), -90.0f, 1e-4f);
    // In 2D there is no axis argument: counterclockwise, from right to up, is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right, Vector2::up), 90.0f, 1e-4f);
}

TEST(VectorTest, LerpMoveTowardsAndClamp) {
    Vector3 a{0, 0, 0}, b{10, 20, -10};
    EXPECT_TRUE(Vector3::Lerp(a, b, 0.5f) == (Vector3{5, 10, -5}));
    EXPECT_TRUE(Vector3::Lerp(a, b, 2.0f) == b);
    EXPECT_TRUE(Vector3::LerpUnclamped(a, b, 2.0f) == b * 2.0f);
    EXPECT_TRUE(Vector3::MoveTowards(a, Vector3{10, 0, 0}, 3) == (Vector3{3, 0, 0}));
    // The target is only 1 away, so a step of 3 lands on it rather than beyond.
    EXPECT_TRUE(Vector3::MoveTowards(a, Vector3{1, 0, 0}, 3) == (Vector3{1, 0, 0}));
    EXPECT_TRUE(Vector3::ClampMagnitude({0, 10, 0}, 2) == (Vector3{0, 2, 0}));
    // Vectors shorter than the limit are not stretched to it.
    EXPECT_TRUE(Vector3::ClampMagnitude({0, 1, 0}, 2) == (Vector3{0, 1, 0}));
    EXPECT_TRUE(Vector2::MoveTowards({0, 0}, {0, 4}, 1) == (Vector2{0, 1}));
}

TEST(VectorTest, ProjectionsAndReflection) {
    Vector3 v{3, 4, 5};
    // The axis need not be unit length: dot is 8, divided by the squared length 4 gives 2, times
    // (0, 2, 0) is (0, 4, 0).
    EXPECT_TRUE(Vector3::Project(v, {0, 2, 0}) == (Vector3{0, 4, 0}));
    // The squared length is 0 here, so the division has to be avoided.
    EXPECT_TRUE(Vector3::Project(v, Vector3::zero) == Vector3::zero);
    EXPECT_TRUE(Vector3::ProjectOnPlane(v, Vector3::up) == (Vector3{3, 0, 5}));
    EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::up) == (Vector3{1, 1, 0}));
    EXPECT_TRUE(Vector3::Scale({1, 2, 3}, {2, 3, 4}) == (Vector3{2, 6, 12}));
    EXPECT_TRUE(Vector3::Min({1, 5, 3}, {2, 3, 4}) == (Vector3{1, 3, 3}));
    EXPECT_TRUE(Vector3::Max({1, 5, 3}, {2, 3, 4}) == (Vector3{2, 5, 4}));
    Vector3 n{0, 2, 0}, t{1, 1, 0};
    // Both arguments are changed. n is normalized first and keeps its direction; t then loses its
    // part along n, going from (1, 1, 0) to (1, 0, 0).
    Vector3::OrthoNormalize(n, t);
    EXPECT_TRUE(n == Vector3::up);
    EXPECT_TRUE(t == Vector3::right);
}

TEST(VectorTest, SlerpAndRotateTowardsTurnDirections) {
    // Direction and length blend apart: halfway between the directions, and halfway between
    // lengths 1 and 3.
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right * 3, 0.5f),
                     Vector3{1, 0, 1}.normalized() * 2));
    EXPECT_TRUE(Near(Vector3::Slerp(Vector3::forward, Vector3::right, 2.0f), Vector3::right));
    // Opposite directions still turn through a half circle, keeping unit length.
    Vector3 half = Vector3::Slerp(Vector3::forward, Vector3::back, 0.5f);
    // The axis of a half turn is free to choose, so only the length and the right angle to the
    // start are checked.
    EXPECT_NEAR(half.magnitude(), 1.0f, 1e-5f);
    EXPECT_NEAR(Vector3::Dot(half, Vector3::forward), 0.0f, 1e-5f);
    // Two limits act at once: the turn stops at 30 of 90 degrees, and the length grows by at most
    // 1, from 1 towards 5.
    Vector3 step =
        Vector3::RotateTowards(Vector3::forward, Vector3::right * 5, 30 * Mathf::Deg2Rad, 1);
    EXPECT_NEAR(Vector3::Angle(step, Vector3::forward), 30.0f, 1e-3f);
    EXPECT_NEAR(step.magnitude(), 2.0f, 1e-5f);
    // 3 radians is more than the quarter turn needed, so the result stops at the target.
    EXPECT_TRUE(
        Near(Vector3::RotateTowards(Vector3::forward, Vector3::right, 3, 1), Vector3::right));
}

TEST(VectorTest, SmoothDampReachesTargetWithoutOvershoot) {
    Vector3 pos = Vector3::zero, vel = Vector3::zero, target{3, 0, 4};
    for (int i = 0; i < 300; ++i) {
        // An infinite maximum speed removes the cap; vel must persist between calls.
        pos = Vector3::SmoothDamp(pos, target, vel, 0.2f, Mathf::Infinity, 0.02f);
        // The start is the origin, so this dot product turns positive only once pos has gone past
        // the target along the path. The small allowance covers rounding.
        EXPECT_LE(Vector3::Dot(pos - target, target), 1e-4f);
    }
    EXPECT_TRUE(Near(pos, target, 1e-3f));
}

TEST(VectorTest, ConversionsAndIndexing) {
    Vector3 v = ToVector3(Vector2{1, 2}, 3);
    EXPECT_TRUE(v == (Vector3{1, 2, 3}));
    EXPECT_TRUE(ToVector2(v) == (Vector2{1, 2}));
    EXPECT_TRUE(Vector4(v, 1).xyz() == v);
    // The index returns a reference, so writing v[2] changes z.
    v[2] = 7;
    EXPECT_EQ(v.z, 7.0f);
    EXPECT_EQ((Vector4{1, 2, 3, 4})[3], 4.0f);
    EXPECT_TRUE(Mathf::IsFinite(v));
    // One bad component makes the whole vector not finite.
    EXPECT_FALSE(Mathf::IsFinite(Vector3{0, NAN, 0}));
    EXPECT_FALSE(Mathf::IsFinite(Vector2::positiveInfinity));
}

}
}
