/*
 * Checks the sensor rays of a racer in two halves. Layout places the rays from a position, a
 * rotation and a geometry; Interpret turns one hit per ray into flags and a steering correction.
 * No ray is cast, as the hits are written by hand. Both halves share the ray indices of
 * SensorRays, so the hit lists below depend on that order.
 */
#include "control/SensorRays.h"

#include <gtest/gtest.h>

namespace leanline {
namespace {

using engine::Quaternion;
using engine::Vector3;

// Compares axis by axis with a tolerance, because turning by 90 degrees in floats leaves tiny
// remainders where 0 is expected.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(SensorRays, LayoutFollowsTheRacer) {
    SensorGeometry g;
    // Only the height is set, so the lengths, side offset and angle expected below are the
    // defaults of SensorGeometry; changing those defaults changes this test.
    g.sensorHeight = 0.5f;
    // Facing +X (turned 90 degrees right about up).
    auto rays = SensorRays::Layout({10, 0, 5}, Quaternion::Euler(0, 90, 0), g);
    ExpectNear(rays[SensorRays::CentreForward].origin, {10, 0.5f, 5});
    ExpectNear(rays[SensorRays::CentreForward].direction, {1, 0, 0});
    EXPECT_FLOAT_EQ(rays[SensorRays::CentreForward].length, 18);
    // The racer's right is world -Z now.
    ExpectNear(rays[SensorRays::RightForward].origin, {10, 0.5f, 3.5f});
    // The outer rays start 1.5 to either side of the centre: 5 - 1.5 = 3.5 for the right one and 5
    // + 1.5 = 6.5 for the left.
    ExpectNear(rays[SensorRays::LeftForward].origin, {10, 0.5f, 6.5f});
    ExpectNear(rays[SensorRays::SideRight].direction, {0, 0, -1});
    ExpectNear(rays[SensorRays::SideLeft].direction, {0, 0, 1});
    EXPECT_FLOAT_EQ(rays[SensorRays::SideRight].length, 2.5f);
    // The angled rays point 30 degrees off forward. Forward is +X here, so the right one is about
    // (0.866, 0, -0.5).
    const float c = std::cos(30 * 3.14159265f / 180), s = std::sin(30 * 3.14159265f / 180);
    ExpectNear(rays[SensorRays::AngledRight].direction, {c, 0, -s});
    ExpectNear(rays[SensorRays::AngledLeft].direction, {c, 0, s});
    EXPECT_FLOAT_EQ(rays[SensorRays::AngledLeft].length, 8);
}

TEST(SensorRays, RacerBesideSteersAwayAndLastRayDecides) {
    using H = SensorHit;
    const H none{}, wall{true, false}, racer{true, true};
    struct Case {
        const char* what;
        // In the cases below index 0 is the centre ray, 1 an outer front ray, 3 and 4 are angled
        // right and left, 5 and 6 point to the right and left side.
        std::array<SensorHit, SensorRays::Count> hits;
        bool front, left, right, racerAhead;
        float avoidance;
    } cases[] = {
        {"clear", {none, none, none, none, none, none, none}, false, false, false, false, 0},
        {"racer on the right side",
         {none, none, none, none, none, racer, none},
         false,
         false,
         true,
         false,
         -0.05f},
        {"racer angled left",
         {none, none, none, none, racer, none, none},
         false,
         true,
         false,
         false,
         0.05f},
        {"wall on the right: flags only",
         {none, none, none, wall, none, wall, none},
         false,
         false,
         true,
         false,
         0},
        {"racers both sides: the left side ray is last",
         {none, none, none, racer, none, racer, racer},
         false,
         true,
         true,
         false,
         0.05f},
        {"racer ahead", {racer, none, none, none, none, none, none}, true, false, false, true, 0},
        {"wall ahead on an outer ray",
         {none, wall, none, none, none, none, none},
         true,
         false,
         false,
         false,
         0},
        {"racer on an outer ray is not an overtake",
         {none, racer, none, none, none, none, none},
         true,
         false,
         false,
         false,
         0},
    };
    for (const Case& c : cases) {
        // The strength of 0.1 comes out as 0.05, negative for a racer on the right and positive
        // for one on the left. It is replaced, not summed: with racers on rays 3, 5 and 6 a sum
        // would be -0.05, but the last ray gives 0.05.
        SensorReading r = SensorRays::Interpret(c.hits, 0.1f);
        EXPECT_EQ(r.somethingFront, c.front) << c.what;
        EXPECT_EQ(r.somethingLeft, c.left) << c.what;
        EXPECT_EQ(r.somethingRight, c.right) << c.what;
        EXPECT_EQ(r.racerAhead, c.racerAhead) << c.what;
        EXPECT_FLOAT_EQ(r.avoidanceSteer, c.avoidance) << c.what;
    }
}

}
}
