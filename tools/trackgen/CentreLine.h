#pragma once

#include <vector>

#include "TrackDescription.h"
#include "platform/math/Vector3.h"

namespace leanline::trackgen {

// One cross-section of the road, taken every sample spacing along the centre line.
struct CentreSample {
    engine::Vector3 position;  // centre of the road surface, metres
    engine::Vector3 forward;   // unit direction of travel, following the gradient
    engine::Vector3 right;     // unit, horizontal, to the rider's right
    float width = 0.0f;        // full road width, metres
    float distance = 0.0f;     // metres along the centre line from the start/finish line
    float curvature = 0.0f;    // 1/metres on the map, positive when the road bends right
};

// The closed centre line of a track: a centripetal Catmull-Rom spline through
// the control points (it never loops or overshoots between unevenly spaced
// points), resampled at an even spacing so that distance along it is exact.
// Sample 0 lies on the first control point, which is the start/finish line.
class CentreLine {
public:
    static CentreLine FromControlPoints(const std::vector<ControlPoint>& points,
                                        float wantedSpacing);

    const std::vector<CentreSample>& samples() const { return samples_; }
    float length() const { return length_; }
    float spacing() const { return spacing_; }

    // The centre line at any distance (wrapped into the lap), interpolated
    // between the two nearest samples.
    CentreSample At(float distance) const;
    // Bend radius in metres at a distance; a very large value on straights.
    float RadiusAt(float distance) const;
    // Wraps a distance into [0, length).
    float Wrap(float distance) const;

private:
    std::vector<CentreSample> samples_;
    float length_ = 0.0f;
    float spacing_ = 0.0f;
};

}
