#pragma once

#include <string>

#include "TrackDescription.h"
#include "TrackLayout.h"
#include "platform/core/DataValue.h"

namespace leanline::trackgen {

// The race scene of a track in the scene file format: the race and rank
// managers, the road, ground and barriers with their colliders, the waypoint
// circuit, the computer driver's tuning, the grid, the checkpoints, the finish line, the brake
// zones, the time-trial start and the replay camera's filming points.
class TrackScene {
public:
    static engine::DataValue Build(const TrackDescription& description, const TrackLayout& layout);
    // "Bridge": the deck and piers drawn from `mesh`, and a child "Bridge
    // Piers" on the barrier layer colliding with the columns of `collisionMesh`.
    static engine::DataValue Bridge(const std::string& mesh, const std::string& collisionMesh);
    // JSON text with two-space indents and short lists of plain values
    // (positions, rotations, sizes) kept on one line.
    static std::string ToText(const engine::DataValue& scene);
    // A position or size, and a rotation as Euler angles (degrees, 0..360),
    // as the generated files write them: rounded to millimetres and
    // hundredths of a degree so that regenerated files stay stable.
    static engine::DataValue Vec(const engine::Vector3& v);
    static engine::DataValue Euler(const engine::Quaternion& q);

    // Asset names of the three meshes (files assets/meshes/<name>.json).
    static std::string RoadMeshName(const TrackDescription& d) { return d.name + "-Road"; }
    static std::string MarkingsMeshName(const TrackDescription& d) {
        return d.name + "-RoadMarkings";
    }
    static std::string GroundMeshName(const TrackDescription& d) { return d.name + "-Ground"; }
    static std::string BarrierMeshName(const TrackDescription& d) { return d.name + "-Barriers"; }
    // Shared by every track: the board and its two legs.
    static constexpr const char* kDistanceBoardMesh = "DistanceBoard";

    // Object names other parts of the game look for.
    static constexpr const char* kRoadObject = "Collider-Road";
    static constexpr const char* kMarkingsObject = "Road Markings";
    static constexpr const char* kCircuitObject = "Circuit";
    static constexpr const char* kSpawnpointsObject = "Spawnpoints";
    static constexpr const char* kCheckpointsObject = "Checkpoints";
    static constexpr const char* kFinishLineObject = "Finish Line";
    static constexpr const char* kTimeTrialStartObject = "Time Trial Start";
    static constexpr const char* kCameraPointsObject = "Camera Points";
    static constexpr const char* kBrakeZonesObject = "Brake Zones";
    static constexpr const char* kDistanceBoardsObject = "Distance Boards";
    static constexpr const char* kDriverTuningObject = "Driver Tuning";
};

}
