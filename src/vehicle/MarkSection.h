#pragma once

#include <cstdint>

#include "platform/math/Vector3.h"
#include "platform/math/Vector4.h"

namespace leanline {

// One section of a tyre mark: a point on the ground with its two edge points.
// Consecutive sections of one wheel are joined by a quad.
struct MarkSection {
    engine::Vector3 Pos;         // centre, lifted off the ground along Normal
    engine::Vector3 Normal;      // ground normal at the contact
    engine::Vector4 Tangent;     // across the mark, w = 1
    engine::Vector3 Posl;        // left edge
    engine::Vector3 Posr;        // right edge
    std::uint8_t Intensity = 0;  // opacity 0 .. 255
    int LastIndex = 0;           // ring slot of the previous section, -1 starts a strip
};

}
