#include "race/WaypointCircuit.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Mathf.h"
#include "race/TrackNodes.h"

namespace leanline {

using engine::Vector3;

void WaypointCircuit::Reflect(engine::FieldList<WaypointCircuit>& f) {
    f.Field("waypointList", &WaypointCircuit::waypointList);
    f.Field("distances", &WaypointCircuit::distances);
    f.Field("numPoints", &WaypointCircuit::numPoints);
    f.Field("points", &WaypointCircuit::points);
    f.Field("Length", &WaypointCircuit::Length);
    f.Field("p0n", &WaypointCircuit::p0n);
    f.Field("p1n", &WaypointCircuit::p1n);
    f.Field("p2n", &WaypointCircuit::p2n);
    f.Field("p3n", &WaypointCircuit::p3n);
    f.Field("i", &WaypointCircuit::i);
    f.Field("P0", &WaypointCircuit::P0);
    f.Field("P1", &WaypointCircuit::P1);
    f.Field("P2", &WaypointCircuit::P2);
    f.Field("P3", &WaypointCircuit::P3);
    f.Field("showPath", &WaypointCircuit::showPath);
    f.Field("pathSmoothness", &WaypointCircuit::pathSmoothness);
    f.Field("pathColor", &WaypointCircuit::pathColor);
}

void WaypointCircuit::Awake() {
    CachePositionsAndDistances();
}

void WaypointCircuit::CachePositionsAndDistances() {
    // The child objects are the waypoints; an authored list that says otherwise
    // would make the circuit disagree with the racers, who walk the children.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::GameObject* node : TrackNodes::Below(*gameObject()))
        children.emplace_back(node);
    if (!waypointList.items.empty() && waypointList.items != children)
        engine::Debug::LogWarning("Waypoint circuit '" + gameObject()->name +
                                  "': its waypoint list differs from its child objects; the "
                                  "child objects are used");
    waypointList.circuit = this;
    waypointList.items = std::move(children);

    const auto& waypoints = waypointList.Waypoints();
    const int n = static_cast<int>(waypoints.size());
    numPoints = n;
    Length = 0.0f;
    if (n < 2) {
        // Too few to make a loop: queries answer with the single waypoint (or
        // the circuit's own position); the race manager reports the track.
        points.clear();
        distances.clear();
        return;
    }
    points.assign(n + 1, Vector3::zero);
    distances.assign(n + 1, 0.0f);
    float accumulated = 0.0f;
    for (int k = 0; k <= n; ++k) {
        engine::GameObject* a = waypoints[k % n].get();
        engine::GameObject* b = waypoints[(k + 1) % n].get();
        if (a && b) {
            Vector3 pa = a->transform()->position();
            points[k] = pa;
            distances[k] = accumulated;
            accumulated += Vector3::Distance(pa, b->transform()->position());
        }
    }
}

Vector3 WaypointCircuit::GetRoutePosition(float dist) {
    const int n = numPoints;
    if (n < 2 || static_cast<int>(distances.size()) != n + 1) {
        if (!waypointList.items.empty() && waypointList.items.front())
            return waypointList.items.front()->transform()->position();
        return transform()->position();
    }
    if (Length == 0.0f) Length = distances[n];
    // Every waypoint on one spot: the loop has no length to walk along.
    if (!(Length > 0.0f) || !std::isfinite(dist)) return points[0];

    dist = engine::Mathf::Repeat(dist, Length);
    // The first waypoint not before `dist` (the distances only grow): every
    // racer asks several times a frame, so no walk along the whole list.
    const int point = static_cast<int>(
        std::lower_bound(distances.begin(), distances.begin() + n, dist) - distances.begin());

    p1n = ((point - 1) + n) % n;
    p2n = point;
    i = engine::Mathf::InverseLerp(distances[p1n], distances[p2n], dist);

    p0n = ((point - 2) + n) % n;
    p2n = point % n;
    p3n = (point + 1) % n;

    P0 = points[p0n];
    P1 = points[p1n];
    P2 = points[p2n];
    P3 = points[p3n];

    const float t = i;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (P1 * 2.0f + (P2 - P0) * t + (P0 * 2.0f - P1 * 5.0f + P2 * 4.0f - P3) * t2 +
            (P1 * 3.0f - P0 - P2 * 3.0f + P3) * t3) *
           0.5f;
}

RoutePoint WaypointCircuit::GetRoutePoint(float dist) {
    Vector3 p = GetRoutePosition(dist);
    Vector3 q = GetRoutePosition(dist + 0.1f);
    return RoutePoint{p, (q - p).normalized()};
}

}
