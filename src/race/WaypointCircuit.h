#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "race/RoutePoint.h"
#include "race/WaypointList.h"

namespace leanline {

// The closed path of a track: a smooth curve (Catmull-Rom) through the
// waypoints, which are the objects below the circuit's own object in depth-first
// order, queried by distance along it (world units; any distance, it wraps round
// the loop). Queries keep the indices and points they used in the fields below,
// so they are not reentrant; they all run on the main thread.
class WaypointCircuit : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "WaypointCircuit";

    WaypointList waypointList;
    // distances[k]: length of the closed polyline from waypoint 0 to waypoint k;
    // one entry more than there are waypoints, the last being the whole loop.
    std::vector<float> distances;
    int numPoints = 0;
    // points[k]: position of waypoint k mod numPoints; one entry more than waypoints.
    std::vector<engine::Vector3> points;
    // Length of the loop: 0 until the first query.
    float Length = 0.0f;
    int p0n = 0;
    int p1n = 0;
    int p2n = 0;
    int p3n = 0;
    float i = 0.0f;
    engine::Vector3 P0;
    engine::Vector3 P1;
    engine::Vector3 P2;
    engine::Vector3 P3;
    // Drawing of the curve in a scene editor.
    bool showPath = false;
    float pathSmoothness = 0.0f;
    engine::Color pathColor;

    static void Reflect(engine::FieldList<WaypointCircuit>& f);

    void Awake() override;

    // The point of the curve `dist` along it and the direction of travel there.
    RoutePoint GetRoutePoint(float dist);
    engine::Vector3 GetRoutePosition(float dist);

    // Reads the waypoints from the circuit's children and caches their
    // positions and distances (when there are at least two).
    void CachePositionsAndDistances();
};

}
