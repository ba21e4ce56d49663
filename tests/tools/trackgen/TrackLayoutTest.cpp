#include "trackgen/TrackLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "TrackFixtures.h"

namespace leanline::trackgen {
namespace {

using engine::Vector3;

struct Planned {
    TrackDescription d;
    CentreLine line;
    SpeedProfile profile;
    TrackLayout layout;
};

Planned Plan(TrackDescription d) {
    Planned p{d, CentreLine::FromControlPoints(d.controlPoints, d.sampleSpacing), {}, {}};
    p.profile = SpeedProfile::Compute(p.line, p.d);
    p.layout = TrackLayout::Plan(p.line, p.profile, p.d);
    return p;
}

// Metres along the lap from a to b in the race direction.
float Ahead(float a, float b, float length) {
    float d = std::fmod(b - a, length);
    return d < 0 ? d + length : d;
}

class TrackLayoutTest : public ::testing::Test {
protected:
    Planned p = Plan(test::Stadium(400.0f, 40.0f));
};

TEST_F(TrackLayoutTest, AStadiumIsBuildable) {
    EXPECT_TRUE(p.layout.problems.empty()) << p.layout.problems.front();
}

TEST_F(TrackLayoutTest, WaypointsRunFromJustAfterTheLineToJustBeforeIt) {
    const auto& w = p.layout.waypoints;
    const float L = p.line.length();
    ASSERT_GT(w.size(), 10u);
    EXPECT_NEAR(w.front().distance, p.d.firstWaypointAfterLine, 0.5f);
    // The last waypoint lies before the line, so a lap is only counted after it.
    EXPECT_GT(w.back().distance, L - 30.0f);
    EXPECT_LT(w.back().distance, L);
    float straightGap = 0.0f, bendGap = 1e9f;
    for (size_t i = 0; i < w.size(); ++i) {
        float gap = Ahead(w[i].distance, w[(i + 1) % w.size()].distance, L);
        EXPECT_GE(gap, 7.5f) << w[i].name;
        EXPECT_LE(gap, i + 1 == w.size() ? 2.0f * 25.0f : 25.5f) << w[i].name;
        if (p.line.RadiusAt(w[i].distance) > 1000.0f) straightGap = std::max(straightGap, gap);
        if (p.line.RadiusAt(w[i].distance) < 50.0f) bendGap = std::min(bendGap, gap);
        EXPECT_NEAR(w[i].position.y, p.line.At(w[i].distance).position.y, 0.01f);
        // Each waypoint faces the next one.
        Vector3 toNext = Vector3::Normalize(w[(i + 1) % w.size()].position - w[i].position);
        EXPECT_GT(Vector3::Dot(w[i].rotation * Vector3::forward, toNext), 0.999f);
    }
    EXPECT_LT(bendGap, straightGap);
    EXPECT_EQ(w.front().name, "Waypoint 000");
}

TEST_F(TrackLayoutTest, TheGridIsStaggeredBehindTheLineFacingTheRaceDirection) {
    const auto& g = p.layout.grid;
    ASSERT_EQ(g.size(), 8u);
    const float L = p.line.length();
    std::set<int> sides;
    for (size_t k = 0; k < g.size(); ++k) {
        float behind = L - g[k].distance;
        EXPECT_NEAR(behind, p.d.gridFrontGap + k * 0.5f * p.d.gridRowSpacing, 0.01f);
        CentreSample c = p.line.At(g[k].distance);
        float lateral = Vector3::Dot(g[k].position - c.position, c.right);
        EXPECT_NEAR(std::fabs(lateral), p.d.gridColumnOffset, 0.01f);
        sides.insert(lateral > 0 ? 1 : -1);
        if (k > 0) {
            CentreSample prev = p.line.At(g[k - 1].distance);
            EXPECT_LT(lateral * Vector3::Dot(g[k - 1].position - prev.position, prev.right), 0.0f);
        }
        EXPECT_GT(Vector3::Dot(g[k].rotation * Vector3::forward, c.forward), 0.999f);
        EXPECT_NEAR(g[k].position.y - c.position.y, 0.5f, 0.01f);
    }
    EXPECT_EQ(sides.size(), 2u);
    // Pole position is on the inside of the first bend, a right-hander.
    CentreSample c0 = p.line.At(g[0].distance);
    EXPECT_GT(Vector3::Dot(g[0].position - c0.position, c0.right), 0.0f);
    EXPECT_NEAR(L - p.layout.timeTrialStart.distance, p.d.timeTrialRunUp, 0.01f);
}

TEST_F(TrackLayoutTest, CheckpointsAreSpreadOutAndGiveTheTimeToTheNextOne) {
    const auto& c = p.layout.checkpoints;
    const float L = p.line.length();
    int timed = 0, traps = 0;
    float granted = 0.0f;
    for (size_t i = 0; i < c.size(); ++i) {
        (c[i].speedTrap ? traps : timed)++;
        if (!c[i].speedTrap) granted += c[i].timeToAdd;
        // Checkpoints lock for half a second after any of them is touched.
        EXPECT_GE(Ahead(c[i].distance, c[(i + 1) % c.size()].distance, L), 60.0f);
        EXPECT_GE(std::min(c[i].distance, L - c[i].distance), 40.0f);
        EXPECT_GT(c[i].size.x, p.line.At(c[i].distance).width);
        EXPECT_GT(c[i].size.y, 2.0f);
    }
    EXPECT_EQ(timed, p.d.timeCheckpoints);
    EXPECT_GE(traps, 1);
    // Together the time checkpoints grant one lap at the limit, with slack.
    EXPECT_GE(granted, p.d.checkpointTimeSlack * p.profile.lapTime() - 0.5f);
    EXPECT_LE(granted, p.d.checkpointTimeSlack * p.profile.lapTime() + 0.5f * timed + 1.0f);
    EXPECT_GT(p.layout.initialCheckpointTime, 0.0f);
    // Speed traps sit where riders are fast.
    for (const auto& cp : c)
        if (cp.speedTrap) {
            EXPECT_GT(p.line.RadiusAt(cp.distance), 1000.0f) << cp.name;
        }
}

TEST_F(TrackLayoutTest, BrakeZonesLeadIntoTheBendsAtTheBendsSpeed) {
    const auto& z = p.layout.brakeZones;
    ASSERT_FALSE(z.empty());
    const float mph = std::round(std::sqrt(0.9f * 9.81f * 40.0f) * 2.237f);
    std::set<std::string> names;
    for (const auto& zone : z) {
        EXPECT_NEAR(zone.targetSpeed, mph, 2.0f) << zone.name;
        EXPECT_TRUE(names.insert(zone.name).second) << zone.name;
        EXPECT_LE(zone.size.z, 31.0f);
        EXPECT_GT(zone.size.x, p.line.At(zone.distance).width);
    }
    // The zones before the first bend end where it begins.
    bool beforeFirstBend = false;
    for (const auto& zone : z)
        if (zone.distance > 100.0f && zone.distance < 200.0f + 40.0f * 3.2f) beforeFirstBend = true;
    EXPECT_TRUE(beforeFirstBend);
}

// Count-down boards before each braking zone: 150, 100 and 50 m before it,
// beyond the barrier on the outside of the bend, high enough to be seen over
// it, their faces towards the riders coming up the road.
TEST_F(TrackLayoutTest, DistanceBoardsCountDownToEveryBrakingZone) {
    std::vector<float> zoneStarts;
    for (const auto& zone : p.layout.brakeZones)
        if (zone.name.find('-') == std::string::npos || zone.name.ends_with("-1"))
            zoneStarts.push_back(zone.distance - 0.5f * zone.size.z);
    ASSERT_EQ(zoneStarts.size(), 2u);
    const auto& boards = p.layout.distanceBoards;
    ASSERT_EQ(boards.size(), 6u);
    const float L = p.line.length();
    for (size_t i = 0; i < boards.size(); ++i) {
        const auto& b = boards[i];
        const float zoneStart = zoneStarts[i / 3];
        EXPECT_EQ(b.label, std::to_string(150 - 50 * static_cast<int>(i % 3))) << b.name;
        EXPECT_NEAR(Ahead(b.distance, zoneStart, L), std::stof(b.label), 2.0f) << b.name;
        CentreSample c = p.line.At(b.distance);
        Vector3 side = b.position - c.position;
        float across = Vector3::Dot(side, c.right);
        // A right-hand bend ahead: the board stands on the left, beyond the barrier.
        EXPECT_LT(across, -(0.5f * c.width + p.d.vergeWidth + p.d.barrierThickness)) << b.name;
        EXPECT_GT(side.y, p.d.barrierHeight + 0.5f) << b.name;
        // Its face (local -z) looks back down the road and a little across it.
        Vector3 face = b.rotation * Vector3::back;
        EXPECT_LT(Vector3::Dot(face, c.forward), -0.9f) << b.name;
        EXPECT_GT(Vector3::Dot(face, c.right), 0.2f) << b.name;
    }
}

TEST_F(TrackLayoutTest, CameraPointsStandBesideTheRoadLookingAtIt) {
    const auto& cams = p.layout.filmingPoints;
    ASSERT_GE(cams.size(), 4u);
    for (const auto& cam : cams) {
        float nearest = 1e9f;
        for (const auto& s : p.line.samples())
            nearest = std::min(
                nearest, std::hypot(cam.position.x - s.position.x, cam.position.z - s.position.z));
        EXPECT_GT(nearest, 5.5f + p.d.vergeWidth + p.d.barrierThickness + 2.9f) << cam.name;
        EXPECT_LT(nearest, 40.0f) << cam.name;
        CentreSample c = p.line.At(cam.distance);
        EXPECT_GT(Vector3::Dot(cam.rotation * Vector3::forward,
                               Vector3::Normalize(c.position - cam.position)),
                  0.99f);
    }
}

TEST(TrackLayoutProblemsTest, RefusesBendsTooTightAndRoadsThatRunIntoEachOther) {
    // Radius 6 m: the inside barrier would fold over itself.
    Planned tight = Plan(test::Stadium(200.0f, 6.0f));
    ASSERT_FALSE(tight.layout.problems.empty());
    EXPECT_NE(tight.layout.problems.front().find("radius"), std::string::npos);

    // A climb of 20 %: too steep to ride.
    TrackDescription steep = test::Stadium(400.0f, 40.0f);
    for (auto& cp : steep.controlPoints)
        cp.y = 0.2f * std::fabs(cp.x);
    Planned climb = Plan(steep);
    bool tooSteep = false;
    for (const auto& problem : climb.layout.problems)
        tooSteep = tooSteep || problem.find("climbs") != std::string::npos;
    EXPECT_TRUE(tooSteep);

    // Two straights 18 m apart: closer than two roads with their verges and barriers.
    TrackDescription d = test::Stadium(400.0f, 9.0f);
    d.defaultWidth = 8.0f;
    for (auto& cp : d.controlPoints)
        cp.width = 8.0f;
    d.vergeWidth = 4.0f;
    Planned close = Plan(d);
    bool reported = false;
    for (const auto& problem : close.layout.problems)
        reported = reported || problem.find("come within") != std::string::npos;
    EXPECT_TRUE(reported);
}

}
}
