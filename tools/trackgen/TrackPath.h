#pragma once

#include <string>
#include <vector>

#include "TrackDescription.h"

namespace engine {
class DataValue;
}

namespace leanline::trackgen {

// A centre line written as a drive: from a start point and heading, a list of
// straights and arcs, each with an optional climb (m, negative to descend)
// and road width. It becomes control points (a point at least every 25 m on
// straights, every 12 m or so on arcs). A closed lap turns 360 degrees either
// way, or 0 for a figure of eight (its roads cross on a bridge); the little gap left where the
// drive ends beside its start is spread over the whole lap, so a path need not add up to the
// centimetre.
//
//   "path": {
//     "start": { "x": 0, "z": 0, "y": 0, "heading": 90 },  // heading: degrees, 0 north, 90 east
//     "parts": [
//       { "straight": 400 },
//       { "arc": 60, "turn": 90, "climb": 4 },   // radius m; turn degrees, + right, - left
//       ...
//     ]
//   }
class TrackPath {
public:
    // The control points of a path; on failure nothing and one message per
    // problem, each naming the part.
    static std::vector<ControlPoint> ToControlPoints(const engine::DataValue& path,
                                                     float defaultWidth,
                                                     std::vector<std::string>* errors);
    // The gap between where the drive ends and its start beyond which the
    // path is refused as not closing, m.
    static constexpr float kMaxClosingGap = 60.0f;
};

}
