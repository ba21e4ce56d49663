#pragma once

#include "platform/core/Reflect.h"
#include "platform/math/Vector3.h"

namespace leanline {

// A point on the track's path and the unit direction of travel there.
struct RoutePoint {
    engine::Vector3 position;
    engine::Vector3 direction;

    static void Reflect(engine::FieldList<RoutePoint>& f) {
        f.Field("position", &RoutePoint::position);
        f.Field("direction", &RoutePoint::direction);
    }
};

}
