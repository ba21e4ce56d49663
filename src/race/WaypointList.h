/*
 * Pairs a circuit's waypoint references with a reference back to that circuit; WaypointCircuit
 * refills both from its child objects when it caches positions.
 */
#pragma once

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

class WaypointCircuit;

// The ordered waypoints of a circuit, in driving order.
struct WaypointList {
    engine::Ref<WaypointCircuit> circuit;
    std::vector<engine::Ref<engine::GameObject>> items;

    const std::vector<engine::Ref<engine::GameObject>>& Waypoints() const { return items; }

    static void Reflect(engine::FieldList<WaypointList>& f);
};

}
