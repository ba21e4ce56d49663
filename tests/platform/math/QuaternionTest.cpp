/*
 * Checks rotations: building them from angles, axes and directions, reading them back, and
 * blending between them. A rotation has two quaternions, q and -q, and often several sets of
 * angles, so results are compared as rotations or by where they send a vector, seldom by raw
 * components. Angles are in degrees. The tables favour the places where formulas break down:
 * straight up and down, opposite directions, zero-length input and the wrap at 360.
 */
#include "platform/math/Quaternion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/math/MathTestUtil.h"

namespace engine {
namespace {

using test::Near;
using test::SameRotation;

// One row: angles about x, y and z in degrees, a direction, and where the rotation must send it.
struct RotateCase {
    Vector3 euler;
    Vector3 input;
    Vector3 expected;
};

TEST(QuaternionTest, EulerRotatesByTheEngineConventions) {
    const RotateCase cases[] = {
        // Yaw to the right: forward turns to right.
        {{0, 90, 0}, Vector3::forward, Vector3::right},
        {{0, -90, 0}, Vector3::forward, Vector3::left},
        // Pitch down: forward turns to down.
        {{90, 0, 0}, Vector3::forward, Vector3::down},
        // Roll: right turns to up.
        {{0, 0, 90}, Vector3::right, Vector3::up},
        {{0, 180, 0}, Vector3::right, Vector3::left},
        // Z first, then X, then Y: roll takes right to up, pitch takes up to forward, yaw
        // takes forward to right.
        {{90, 90, 90}, Vector3::right, Vector3::right},
        // Roll leaves forward, pitch takes it to down, yaw leaves down.
        {{90, 90, 90}, Vector3::forward, Vector3::down},
        // Roll takes up to left, pitch leaves left, yaw takes left to forward.
        {{90, 90, 90}, Vector3::up, Vector3::forward},
    };
    for (const RotateCase& c : cases) {
        // Names the row in any failure message, since every row shares the same assertion.
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.input, c.expected));
    }
}

TEST(QuaternionTest, EulerComposesZThenXThenY) {
    // In a product the rightmost factor acts first, so z is written last. Three different nonzero
    // angles make a wrong order show up.
    Vector3 e{30, 45, 60};
    Quaternion composed = Quaternion::AngleAxis(e.y, Vector3::up) *
                          Quaternion::AngleAxis(e.x, Vector3::right) *
                          Quaternion::AngleAxis(e.z, Vector3::forward);
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), composed));
    // Any other order gives a different rotation for this mixed case.
    Quaternion xyz = Quaternion::AngleAxis(e.z, Vector3::forward) *
                     Quaternion::AngleAxis(e.y, Vector3::up) *
                     Quaternion::AngleAxis(e.x, Vector3::right);
    // One degree is far above the 0.05 tolerance of SameRotation, so the two orders cannot be
    // confused.
    EXPECT_GT(Quaternion::Angle(Quaternion::Euler(e), xyz), 1.0f);
}

TEST(QuaternionTest, EulerAnglesReadBackInZeroTo360) {
    // Each pitch stays within 90 degrees of level, so the same angles come back, only wrapped: -10
    // returns as 350 and 370 as 10.
    const struct {
        Vector3 in;
        Vector3 out;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 0}},           {{-10, 370, 0}, {350, 10, 0}},
        {{30, 45, 60}, {30, 45, 60}},     {{-30, -45, -60}, {330, 315, 300}},
        {{10, 200, 350}, {10, 200, 350}}, {{0, 720, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        Vector3 e = Quaternion::Euler(c.in).eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The range is half open: a full 360 must be returned as 0.
            EXPECT_LT(e[i], 360.0f);
        }
        // Near 0 the read-back may land just below 360; compare as angles.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(Mathf::DeltaAngle(e[i], c.out[i]), 0.0f, 0.01f);
    }
}

TEST(QuaternionTest, EulerAnglesRoundTripIncludingStraightUpAndDown) {
    // At pitch 90 or 270 yaw and roll turn about the same line, so many pairs describe one
    // rotation. Pitch 100 is also ambiguous: (100, 10, 20) equals (80, 190, 200). The angles
    // themselves may therefore differ after the trip.
    const Vector3 cases[] = {{90, 30, 0},      {270, 120, 0}, {90, 30, 40},
                             {-89.5f, 10, 20}, {100, 10, 20}, {45, 0, 179}};
    for (const Vector3& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ", " << c.z << ")");
        Quaternion q = Quaternion::Euler(c);
        // Rebuilding from the read-back angles must give the same rotation, which holds whichever
        // set of angles was chosen.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q, 0.1f));
    }
}

TEST(QuaternionTest, EulerAnglesStayPreciseNearStraightDown) {
    // The sine is nearly flat here: sin(89.99) is about 1 - 1.5e-8, which a float rounds to 1, so
    // an arcsine of it would read 90. 270.1 is the same case looking the other way, at -89.9.
    const float pitches[] = {89.0f, 89.9f, 89.99f, 270.1f};
    for (float pitch : pitches) {
        Vector3 e = Quaternion::Euler(pitch, 30, 40).eulerAngles();
        EXPECT_NEAR(e.x, pitch, 0.01f);
    }
}

TEST(QuaternionTest, EqualityTreatsNegatedQuaternionAsSameRotation) {
    Quaternion q = Quaternion::Euler(10, 20, 30);
    EXPECT_TRUE(q == (Quaternion{-q.x, -q.y, -q.z, -q.w}));
    // One degree of yaw is enough to count as different, so the tolerance must stay small.
    EXPECT_TRUE(q != Quaternion::Euler(10, 21, 30));
}

TEST(QuaternionTest, LookRotation) {
    // Up and down are parallel to the default up direction, so their cross product is zero and the
    // side axis has to come from elsewhere.
    const Vector3 directions[] = {Vector3::forward, Vector3::right, Vector3::back,
                                  Vector3{1, 2, 3}, Vector3::up,    Vector3::down};
    for (const Vector3& d : directions) {
        SCOPED_TRACE(testing::Message() << "(" << d.x << ", " << d.y << ", " << d.z << ")");
        Quaternion q = Quaternion::LookRotation(d);
        // The input need not be unit length; {1, 2, 3} is compared after normalizing.
        EXPECT_TRUE(Near(q * Vector3::forward, d.normalized()));
        // Up stays in the plane of forward and world up: the right axis is horizontal.
        if (std::fabs(d.normalized().y) < 0.99f) {
            // Skipped for up and down, where world up does not determine the right axis.
            EXPECT_NEAR((q * Vector3::right).y, 0.0f, 1e-5f);
        }
    }
    EXPECT_TRUE(
        SameRotation(Quaternion::LookRotation(Vector3::right), Quaternion::Euler(0, 90, 0)));
    // The second argument replaces world up: looking forward with right as up rolls the object
    // onto its side.
    EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::forward, Vector3::right) * Vector3::up,
                     Vector3::right));
    // A zero direction gives no facing, so the result is no rotation rather than NaN.
    EXPECT_TRUE(SameRotation(Quaternion::LookRotation(Vector3::zero), Quaternion::identity));
}

TEST(QuaternionTest, AngleAxisAndAngle) {
    Quaternion q = Quaternion::AngleAxis(90, Vector3::up);
    EXPECT_TRUE(SameRotation(q, Quaternion::Euler(0, 90, 0)));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity, q), 90.0f, 1e-3f);
    // From -30 to 40 about one axis is 70.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::AngleAxis(-30, Vector3::right),
                                  Quaternion::AngleAxis(40, Vector3::right)),
                70.0f, 1e-3f);
    // q and -q are the same rotation.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
    // A zero axis cannot be normalized, so the 45 degrees are dropped.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(45, Vector3::zero), Quaternion::identity));

    float angle = 0;
    Vector3 axis;
    // The axis goes in with length sqrt(2) and comes back with length 1.
    Quaternion::AngleAxis(120, Vector3{1, 1, 0}).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 120.0f, 1e-3f);
    EXPECT_TRUE(Near(axis, Vector3{1, 1, 0}.normalized()));
}

TEST(QuaternionTest, FromToRotationIncludingOpposite) {
    // For opposite directions the cross product is zero and any perpendicular axis will do, so
    // only the landing point is checked. The second pair also has different lengths, which must
    // not matter.
    const std::pair<Vector3, Vector3> cases[] = {{Vector3::forward, Vector3::right},
                                                 {Vector3{1, 2, 3}, Vector3{-3, 0, 1}},
                                                 {Vector3::up, Vector3::down},
                                                 {Vector3::right, Vector3::left},
                                                 {Vector3::forward, Vector3::forward}};
    for (const auto& [from, to] : cases) {
        EXPECT_TRUE(
            Near(Quaternion::FromToRotation(from, to) * from.normalized(), to.normalized()));
    }
}

TEST(QuaternionTest, SlerpEndpointsMidpointAndClamp) {
    Quaternion a = Quaternion::identity;
    Quaternion b = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 1), b));
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // Slerp clamps t = 2 to the end; SlerpUnclamped carries on, turning 2 * 90 = 180 degrees.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
    EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f), Quaternion::Euler(0, 180, 0)));
    // At the midpoint both ends weigh the same, so Lerp agrees with Slerp; elsewhere the two may
    // differ slightly.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::Euler(0, 45, 0)));
    // The short way round: from 350 to 10 degrees passes through 0, not 180.
    EXPECT_TRUE(SameRotation(
        Quaternion::Slerp(Quaternion::Euler(0, 350, 0), Quaternion::Euler(0, 10, 0), 0.5f),
        Quaternion::identity));
    // nb is the same rotation as b, but its dot product with a is negative. Unless one sign is
    // flipped, the blend takes the 270 degree way round and its middle is a yaw of -135 instead of
    // 45.
    Quaternion nb{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, nb, 0.5f), Quaternion::Euler(0, 45, 0)));
}

TEST(QuaternionTest, RotateTowardsStepsByAtMostTheGivenAngle) {
    Quaternion from = Quaternion::identity;
    Quaternion to = Quaternion::Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 30), Quaternion::Euler(0, 30, 0)));
    // The gap is only 90, so a limit of 120 stops at the target instead of passing it.
    EXPECT_TRUE(SameRotation(Quaternion::RotateTowards(from, to, 120), to));
}

TEST(QuaternionTest, InverseUndoesAndNormalizeHandlesZero) {
    Quaternion q = Quaternion::Euler(12, 34, 56);
    EXPECT_TRUE(SameRotation(q * Quaternion::Inverse(q), Quaternion::identity));
    Vector3 v{1, 2, 3};
    // Parentheses matter: the vector is rotated first, then rotated back.
    EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));
    // All zeros has no length to divide by and becomes identity.
    EXPECT_TRUE(SameRotation(Quaternion::Normalize({0, 0, 0, 0}), Quaternion::identity));
    // The length is sqrt(8), so both nonzero parts become about 0.707.
    Quaternion n = Quaternion::Normalize({0, 2, 0, 2});
    EXPECT_NEAR(Quaternion::Dot(n, n), 1.0f, 1e-6f);
}

}
}
