#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ScenerySettings.h"

namespace engine {
class DataValue;
}

namespace leanline::trackgen {

// One control point of a closed centre line: x and z on the map, y the road
// height, all in metres; width is the road's full width at this point.
struct ControlPoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float width = 0.0f;
};

// What a track file in tools/trackgen/tracks says. The centre line is closed
// (the last point joins the first); the race runs in the order of the points
// and the start/finish line lies on the first point. Defaults fill everything
// but the name and the points.
struct TrackDescription {
    std::string name;         // file names: assets/scenes/<name>.json, assets/meshes/<name>-*.json
    std::string displayName;  // shown to players; defaults to the name
    std::vector<ControlPoint> controlPoints;

    float sampleSpacing = 2.0f;  // metres between road cross-sections
    float defaultWidth = 11.0f;  // road width where a point gives none
    float vergeWidth = 3.0f;     // grass strip between road edge and barrier
    float barrierHeight = 1.0f;  // metres above the road edge
    float barrierThickness = 0.4f;
    float groundMargin = 150.0f;  // ground reaches this far beyond the track's extent
    float groundCellSize = 8.0f;

    // Race set-up written into the race manager.
    int totalLaps = 3;
    int totalRacers = 4;
    int gridSlots = 8;
    float gridFrontGap = 8.0f;      // metres from the line back to the first grid slot
    float gridRowSpacing = 7.0f;    // metres between slots of one column
    float gridColumnOffset = 2.5f;  // metres either side of the centre line
    float timeTrialRunUp = 120.0f;  // metres from the time-trial start to the line
    float firstWaypointAfterLine = 20.0f;

    // Checkpoints: time checkpoints evenly over the lap, speed traps at the
    // fastest points.
    int timeCheckpoints = 4;
    int speedTraps = 3;
    float checkpointTimeSlack = 1.3f;  // time granted per section = estimated time x slack

    // Speed model for brake zones and checkpoint times.
    float grip = 0.9f;              // tyre friction coefficient of a motorbike
    float topSpeed = 67.0f;         // m/s (150 mph, the bike's default top speed)
    float acceleration = 3.5f;      // m/s^2, average drive out of bends
    float braking = 6.5f;           // m/s^2, what the computer driver achieves
    std::string speedUnit = "MPH";  // display unit of brake-zone target speeds: MPH or KPH

    // Vehicle templates (assets/prefabs) the race manager places on the grid
    // when the race set-up does not choose them; empty names leave them out.
    std::string playerVehicle = "SportBike_Player";
    std::vector<std::string> opponentVehicles = {"SportBike_Opponent", "TourerBike_Opponent"};

    // What stands beside the road.
    ScenerySettings scenery;
    // Stretches of wet road that mirror the scene: metres along the centre line
    // from the start/finish line (`from` may be negative or above `to` for a
    // stretch through the line) and the wet surface's material ("WetRoad" wet
    // all over, "WetRoadPuddles" puddles). Each should be nearly flat: it
    // mirrors about one plane.
    struct WetSection {
        float from = 0.0f;
        float to = 0.0f;
        std::string material = "WetRoad";
    };
    std::vector<WetSection> wetSections;

    // The computer driver's tuning on this track ("driver" in the track file):
    // fields of the DriverTuning component by name, in the file's order, each
    // within the range the driver's own field gives. None leaves every driver
    // as its vehicle template has it.
    std::vector<std::pair<std::string, float>> driverTuning;

    float filmingPointSpacing = 110.0f;  // metres along the track between replay camera points
    float filmingPointHeight = 4.0f;     // metres above the road

    // Reads a track file; on failure returns nothing and one message per problem.
    static std::optional<TrackDescription> FromData(const engine::DataValue& data,
                                                    std::vector<std::string>* errors);
    static std::optional<TrackDescription> FromFile(const std::string& path,
                                                    std::vector<std::string>* errors);

    // Metres per second to the display unit of `speedUnit`.
    float DisplaySpeed(float metresPerSecond) const;
};

}
