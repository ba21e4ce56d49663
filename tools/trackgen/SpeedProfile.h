#pragma once

#include <vector>

#include "CentreLine.h"
#include "TrackDescription.h"

namespace leanline::trackgen {

// A stretch where a rider at the limit has to brake for a bend: from where
// braking starts to the bend's slowest point.
struct BrakingRegion {
    float start = 0.0f;       // metres along the lap
    float apex = 0.0f;        // metres along the lap, after start (may pass the lap length)
    float entrySpeed = 0.0f;  // m/s when braking starts
    float apexSpeed = 0.0f;   // m/s at the apex
};

// How fast a rider can go around the lap: in each bend at most
// sqrt(grip * g * radius), capped at the top speed, joined by constant
// acceleration out of bends and constant braking into them. Used to place
// brake zones and speed traps and to give checkpoints their time.
class SpeedProfile {
public:
    static SpeedProfile Compute(const CentreLine& line, const TrackDescription& description);

    // Speed in m/s at each sample of the centre line, on a flying lap.
    const std::vector<float>& speeds() const { return speeds_; }
    const std::vector<BrakingRegion>& brakingRegions() const { return braking_; }
    // Seconds to ride from one distance to a later one (wrapping around the lap).
    float TimeBetween(float from, float to) const;
    float lapTime() const { return lapTime_; }

    static float CorneringSpeed(float radius, float grip);

private:
    std::vector<float> speeds_;
    std::vector<BrakingRegion> braking_;
    float spacing_ = 0.0f;
    float lapTime_ = 0.0f;
};

}
