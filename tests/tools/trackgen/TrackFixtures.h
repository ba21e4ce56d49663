#pragma once

#include <cmath>

#include "trackgen/TrackDescription.h"

namespace leanline::trackgen::test {

// A stadium ridden clockwise seen from above: a straight of `straight` metres
// along +x from the origin (the line is at its middle), a right-hand half
// circle of `radius`, the back straight and a second half circle. Control
// points every 10 m on the straights and every 15 degrees on the bends.
inline TrackDescription Stadium(float straight = 400.0f, float radius = 40.0f) {
    TrackDescription d;
    d.name = "Stadium";
    d.displayName = "Stadium";
    auto add = [&](float x, float z) { d.controlPoints.push_back({x, 0.0f, z, 11.0f}); };
    const float half = 0.5f * straight;
    for (float x = 0.0f; x < half - 1e-3f; x += 10.0f)
        add(x, 0.0f);
    for (int k = 0; k < 12; ++k) {
        float a = static_cast<float>(M_PI) * k / 12.0f;  // from the top of the right bend
        add(half + radius * std::sin(a), -radius + radius * std::cos(a));
    }
    for (float x = half; x > -half + 1e-3f; x -= 10.0f)
        add(x, -2.0f * radius);
    for (int k = 0; k < 12; ++k) {
        float a = static_cast<float>(M_PI) * k / 12.0f;
        add(-half - radius * std::sin(a), -radius - radius * std::cos(a));
    }
    for (float x = -half; x < -1e-3f; x += 10.0f)
        add(x, 0.0f);
    return d;
}

}
