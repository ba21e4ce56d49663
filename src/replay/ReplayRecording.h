#pragma once

#include <string>
#include <vector>

#include "replay/MotorbikeChassisState.h"
#include "replay/VehicleState.h"

namespace leanline {

// A race recording apart from the scene it was made in: what a replay file
// holds, and what the replay manager is filled from to play one.
struct ReplayRecording {
    struct Racer {
        std::string name;             // the racer's name in the race
        std::string vehicleTemplate;  // the vehicle's template, e.g. "SportBike_Player"
        std::vector<VehicleState> frames;
        // One per frame record from the first on; empty for a bike without a chassis.
        std::vector<MotorbikeChassisState> chassis;
    };

    std::string trackScene;
    float physicsStep = 0.02f;  // s
    // Frame records of racer 0: the length of the replay.
    int frameCount = 0;
    std::vector<Racer> racers;
};

}
