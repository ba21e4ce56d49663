#pragma once

#include <string>
#include <vector>

#include "CentreLine.h"
#include "SpeedProfile.h"
#include "TrackDescription.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace leanline::trackgen {

// A placed object of the race: a point (waypoint, grid slot, camera point) or
// a trigger box whose local axes are x across the road, y up, z along it.
struct Marker {
    std::string name;
    engine::Vector3 position;
    engine::Quaternion rotation = engine::Quaternion::identity;
    engine::Vector3 size;   // trigger box size in metres; zero for points
    float distance = 0.0f;  // metres along the lap from the line
};

struct CheckpointMarker : Marker {
    bool speedTrap = false;
    float timeToAdd = 0.0f;  // seconds a time checkpoint adds to a count-down clock
};

struct BrakeZoneMarker : Marker {
    float targetSpeed = 0.0f;  // display units of the motorbike (mph or km/h)
};

// A board beside the road before a braking zone, facing the riders coming up to
// it. Its pose is the board's centre; local +z runs with the race.
struct DistanceBoardMarker : Marker {
    std::string label;  // metres left to the braking zone: "150", "100", "50"
};

// Where the race objects of a track go, worked out from its centre line and
// speed profile. Also checks that the road can be ridden and built: no bend
// tighter than the barriers allow, no part of the loop running into another.
class TrackLayout {
public:
    static TrackLayout Plan(const CentreLine& line, const SpeedProfile& profile,
                            const TrackDescription& description);

    std::vector<Marker> waypoints;
    std::vector<Marker> grid;
    std::vector<CheckpointMarker> checkpoints;
    std::vector<BrakeZoneMarker> brakeZones;
    // Count-down boards on the outside of the road before every braking zone.
    std::vector<DistanceBoardMarker> distanceBoards;
    // Trigger boxes tagged "NitroTrigger" on the exits onto long straights.
    std::vector<Marker> nitroTriggers;
    std::vector<Marker> filmingPoints;
    Marker finishLine;
    Marker timeTrialStart;
    float initialCheckpointTime = 0.0f;  // seconds from the start to the first time checkpoint

    // Reasons the track cannot be built as described; empty when it can.
    std::vector<std::string> problems;
};

}
