#pragma once

namespace engine {
class GameObject;
}

namespace leanline {

class Statistics;

// A racer's ghost recorder: what a completed lap means for the ghost. To be
// implemented by the ghost vehicle (replay) when it arrives.
class RacerGhostSeam {
public:
    virtual ~RacerGhostSeam() = default;
    virtual void GhostVehicleLogic(Statistics& racer, bool firstLap, bool beatLastLap) = 0;

    // Gives the player's vehicle of a time trial its ghost, through the maker the
    // replay subsystem sets when it registers its components; without one, time
    // trials have no ghost.
    static inline void (*maker)(engine::GameObject& racer) = nullptr;
};

}
