/*
 * Checks the geometry and text helpers behind the race markers without building a world: each test
 * hands plain numbers, vectors or rotations to static functions of MarkerRules and compares what
 * comes back. Rotations are mostly judged by where they carry a known axis, which reads more
 * easily than quaternion components. ArrowStep is the helper whose result is fed back in as the
 * next input, so its test follows a whole turn.
 */
#include "camera/MarkerRules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace leanline {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Where the arrow's tip (its local +y) points on the map, as a heading in degrees.
float ArrowHeading(const Quaternion& q) {
    // Passing x before z makes 0 the +z direction and 90 the +x direction: a tip at (1, 0, 0)
    // gives 90. The result lies between -180 and 180, so expected headings must be written in that
    // range.
    const Vector3 tip = q * Vector3::up;
    return std::atan2(tip.x, tip.z) * 57.29578f;
}

TEST(MarkerRulesTest, MinimapArrowLiesFlatAndPointsAlongTheHeadingTurnedByTheLean) {
    // The lean is taken off the yaw: yaw 90 with roll 20 expects 70, and yaw 30 with roll -15
    // expects 45.
    struct Case {
        float yaw, roll, heading;
    } cases[] = {{0, 0, 0}, {90, 0, 90}, {-45, 0, -45}, {0, 20, -20}, {90, 20, 70}, {30, -15, 45}};
    for (const Case& c : cases) {
        const Quaternion q = MarkerRules::MinimapArrowRotation(c.yaw, c.roll);
        // The heading alone would also pass for an arrow lying face down, so the side that must
        // face upwards is checked separately.
        const Vector3 normal = q * Vector3::back;
        EXPECT_NEAR(normal.y, 1.0f, 1e-4f) << "faces the camera above, yaw " << c.yaw;
        EXPECT_NEAR(ArrowHeading(q), c.heading, 1e-3f) << c.yaw << " " << c.roll;
    }
}

TEST(MarkerRulesTest, NameTagShowsOnlyForThePlacesTheModeAllows) {
    struct Case {
        bool always;
        float distance;
        bool inFront;
        int playerRank, opponentRank;
        bool shows;
    } cases[] = {
        {false, 10, true, 4, 3, true},   // one place ahead
        {false, 10, true, 4, 2, false},  // two places ahead
        {false, 10, true, 4, 5, false},  // behind in the standings
        {false, 30, true, 4, 3, true},   // at the visible distance
        {false, 30.01f, true, 4, 3, false},
        {false, 10, false, 4, 3, false},  // behind the player on the road
        {true, 10, true, 4, 1, true},
        {true, 10, true, 1, 4, true},
        {true, 31, true, 4, 3, false},
        {true, 5, false, 4, 3, false},
    };
    // Without the always flag the opponent must be one place ahead. With it the ranks stop
    // mattering, but the limit of 30 and the in-front test still apply.
    for (const Case& c : cases)
        EXPECT_EQ(MarkerRules::NameTagEligible(c.always, c.distance, 30, c.inFront, c.playerRank,
                                               c.opponentRank),
                  c.shows)
            << c.always << " " << c.distance << " " << c.playerRank << "/" << c.opponentRank;
}

TEST(MarkerRulesTest, InFrontIsMeasuredAlongThePlayersOwnForwardAxis) {
    const Quaternion east = Quaternion::Euler(0, 90, 0);
    const Vector3 at{10, 0, 10};
    EXPECT_TRUE(MarkerRules::InFront(at, east, {20, 0, 10}));
    EXPECT_FALSE(MarkerRules::InFront(at, east, {0, 0, 10}));
    // The offset (0, 0, 20) is at right angles to the player's forward axis, so its share along
    // that axis is about zero, which counts as in front.
    EXPECT_TRUE(MarkerRules::InFront(at, east, {10, 0, 30})) << "level with the player";
    EXPECT_TRUE(MarkerRules::InFront(at, Quaternion::identity, {10, 0, 11}));
    EXPECT_FALSE(MarkerRules::InFront(at, Quaternion::identity, {10, 0, 9.9f}));
}

TEST(MarkerRulesTest, DistanceTextIsTruncatedWholeMetres) {
    EXPECT_EQ(MarkerRules::DistanceText(29.9f), "29M");
    EXPECT_EQ(MarkerRules::DistanceText(17.0f), "17M");
    EXPECT_EQ(MarkerRules::DistanceText(0.4f), "0M");
    // The cut goes towards zero; rounding down would turn -0.7 into -1.
    EXPECT_EQ(MarkerRules::DistanceText(-0.7f), "0M");
}

TEST(MarkerRulesTest, PointerKeepsOnlyTheTurnAboutTheVertical) {
    const Quaternion q = Quaternion::Euler(20, 130, -35);
    const Quaternion yaw = MarkerRules::YawOnly(q);
    const Vector3 up = yaw * Vector3::up;
    // If up still points straight up, nothing is left of the pitch of 20 and the roll of -35.
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);
    const Vector3 f = yaw * Vector3::forward;
    const Vector3 qf = q * Vector3::forward;
    // The heading of the pointer follows the racer's heading over the ground.
    EXPECT_GT(f.x * qf.x + f.z * qf.z, 0.0f);
    EXPECT_EQ(MarkerRules::YawOnly(Quaternion::Euler(0, 77, 0)), Quaternion::Euler(0, 77, 0));
}

TEST(MarkerRulesTest, WaypointArrowTurnsStepByStepTowardsTheNextPoint) {
    Quaternion q = Quaternion::identity;
    const Vector3 from{0, 2, 0}, east{50, 0, 0};
    float last = 0;
    for (int i = 0; i < 30; ++i) {
        q = MarkerRules::ArrowStep(q, from, east, 0.02f, 2.0f);
        const float yaw = q.eulerAngles().y;
        // Rising at each step while staying below 90 shows that the turn neither stalls nor
        // overshoots.
        EXPECT_GT(yaw, last) << "turns towards the point, step " << i;
        EXPECT_LT(yaw, 90.0f);
        last = yaw;
        EXPECT_NEAR(q.eulerAngles().x, 0.0f, 1e-3f) << "no pitch though the point is lower";
    }
    for (int i = 0; i < 200; ++i)
        q = MarkerRules::ArrowStep(q, from, east, 0.02f, 2.0f);
    EXPECT_NEAR(q.eulerAngles().y, 90.0f, 0.5f);
    // A long frame goes the whole way at once (factor clamped to 1).
    EXPECT_NEAR(
        MarkerRules::ArrowStep(Quaternion::identity, from, {-10, 2, 0}, 1.0f, 2.0f).eulerAngles().y,
        270.0f, 0.01f);
}

}
}
