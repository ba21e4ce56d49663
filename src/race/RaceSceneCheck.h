#pragma once

#include <string>
#include <vector>

namespace leanline {

// Checks that the active race scene holds the objects a race needs: the race
// manager, the rank manager, the waypoint circuit with at least two waypoints,
// the spawnpoint container with at least one grid position, the checkpoint
// container and a finish line (an object tagged "FinishLine" or "Finish").
class RaceSceneCheck {
public:
    struct Problem {
        std::string message;       // one complete log line
        bool blocksStart = false;  // the race cannot leave the starting grid
    };

    static std::vector<Problem> Check();
    // The same, but without asking for a race manager (the race manager's own check).
    static std::vector<Problem> CheckTrack();
};

}
