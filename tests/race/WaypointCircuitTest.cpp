/*
 * Builds waypoint circuits and checks how they turn a distance along the loop into a position and
 * a direction. Building records the waypoints and their running distances, with the first waypoint
 * repeated to close the loop; queries then wrap the distance, find the stretch it falls in and
 * follow a smooth curve through the corners. Queries also leave their working values in the
 * circuit's fields, so the order of calls matters where those are read.
 */
#include <gtest/gtest.h>

#include "race/RaceTestSupport.h"
#include "race/WaypointCircuit.h"

namespace leanline::test {
namespace {

// Compares by component, so a failure shows which axis is off.
void ExpectNear(const Vector3& a, const Vector3& b, float tolerance = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

class WaypointCircuitTest : public ::testing::Test {
protected:
    engine::test::TestWorld world_;
};

TEST_F(WaypointCircuitTest, SquareOfSideHundredMeasuresTheClosedPolyline) {
    WaypointCircuit* circuit = BuildCircuit(world_, Square());
    EXPECT_EQ(circuit->numPoints, 4);
    // There is one more entry than there are waypoints: the last, 400, includes the closing side
    // from waypoint 3 back to waypoint 0.
    EXPECT_EQ(circuit->distances, (std::vector<float>{0, 100, 200, 300, 400}));
    ASSERT_EQ(circuit->points.size(), 5u);
    ExpectNear(circuit->points[4], circuit->points[0]);
    // The length is taken on the first query.
    EXPECT_EQ(circuit->Length, 0.0f);
    circuit->GetRoutePosition(10);
    EXPECT_EQ(circuit->Length, 400.0f);
    ASSERT_EQ(circuit->waypointList.items.size(), 4u);
    EXPECT_EQ(circuit->waypointList.items[2]->name, "Waypoint 2");
    EXPECT_EQ(circuit->waypointList.circuit.get(), circuit);
}

TEST_F(WaypointCircuitTest, PositionsByDistanceWrapRoundTheLoopAndPassThroughTheWaypoints) {
    WaypointCircuit* circuit = BuildCircuit(world_, Square());
    struct Case {
        float distance;
        Vector3 position;
    };
    // Between corners the curve bows outwards: halfway along the first side it
    // lies 12.5 units outside the square.
    const Case cases[] = {
        {0, {0, 0, 0}},          {100, {0, 0, 100}},      {200, {100, 0, 100}},
        {300, {100, 0, 0}},      {400, {0, 0, 0}},        {50, {-12.5f, 0, 50}},
        {450, {-12.5f, 0, 50}},  {-350, {-12.5f, 0, 50}}, {-50, {50, 0, -12.5f}},
        {1250, {-12.5f, 0, 50}}, {250, {112.5f, 0, 50}},
    };
    // Distances outside 0 to 400 wrap both ways: -350 + 400 and 1250 - 3 * 400 both give 50. The
    // 12.5 comes from the neighbouring corners: at the middle of the first side, x is (-100 + 9 *
    // 0 + 9 * 0 - 100) / 16 = -12.5.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        ExpectNear(circuit->GetRoutePosition(c.distance), c.position);
    }
    // Distance 0 is waypoint 0 exactly: the end of the last stretch.
    EXPECT_EQ(circuit->GetRoutePosition(0), (Vector3{0, 0, 0}));
    // These fields describe the latest query, so the query at 0 just above must come first; the
    // loop ended on 250, in another stretch. Distance 0 counts as the full end (1.0) of the
    // stretch from waypoint 3 to waypoint 0.
    EXPECT_EQ(circuit->p1n, 3);
    EXPECT_EQ(circuit->p2n, 0);
    EXPECT_EQ(circuit->i, 1.0f);
}

TEST_F(WaypointCircuitTest, RoutePointsFaceTheDirectionOfTravel) {
    WaypointCircuit* circuit = BuildCircuit(world_, Square());
    RoutePoint corner = circuit->GetRoutePoint(100);
    EXPECT_NEAR(corner.direction.magnitude(), 1.0f, 1e-4f);
    // At a corner the curve turns from +z towards +x.
    EXPECT_GT(corner.direction.x, 0.5f);
    EXPECT_GT(corner.direction.z, 0.0f);
    // 250 is halfway from (100, 0, 100) to (100, 0, 0), so travel runs towards -z.
    RoutePoint side = circuit->GetRoutePoint(250);
    EXPECT_LT(side.direction.z, -0.5f);
    ExpectNear(side.position, circuit->GetRoutePosition(250));
}

TEST_F(WaypointCircuitTest, TooFewWaypointsAnswerWithoutMeasuringAndNeverCrash) {
    WaypointCircuit* single = BuildCircuit(world_, {{5, 0, 7}}, "Single");
    EXPECT_EQ(single->numPoints, 1);
    EXPECT_TRUE(single->distances.empty());
    ExpectNear(single->GetRoutePosition(123), {5, 0, 7});
    RoutePoint p = single->GetRoutePoint(3);
    ExpectNear(p.position, {5, 0, 7});
    // With one waypoint there is no way to travel, so the direction is zero rather than a unit
    // vector.
    EXPECT_EQ(p.direction, Vector3::zero);

    WaypointCircuit* empty = BuildCircuit(world_, {}, "Empty");
    // With no waypoints the circuit answers with its own position, moved off the origin here so
    // that a zero result can't pass.
    empty->transform()->SetPosition({1, 2, 3});
    ExpectNear(empty->GetRoutePosition(-40), {1, 2, 3});

    // Waypoints on one spot make a loop without length.
    WaypointCircuit* spot = BuildCircuit(world_, {{2, 0, 2}, {2, 0, 2}}, "Spot");
    // Wrapping by a length of 0 would give NaN, which the near check rejects.
    ExpectNear(spot->GetRoutePosition(10), {2, 0, 2});
}

TEST_F(WaypointCircuitTest, NestedWaypointsCountDepthFirst) {
    GameObject* root = world_.Create("Circuit");
    GameObject* a = world_.Create("A", root);
    a->transform()->SetPosition({0, 0, 0});
    GameObject* a1 = world_.Create("A1", a);
    a1->transform()->SetPosition({0, 0, 100});
    GameObject* b = world_.Create("B", root);
    b->transform()->SetPosition({100, 0, 100});
    auto* circuit = root->AddComponent<WaypointCircuit>();
    // A1 comes straight after its parent A and before B, which makes the sides 100 and 100. Taking
    // B before A1 would put about 241 at index 2.
    ASSERT_EQ(circuit->numPoints, 3);
    EXPECT_EQ(circuit->waypointList.items[1]->name, "A1");
    EXPECT_FLOAT_EQ(circuit->distances[2], 200.0f);
}

}
}
