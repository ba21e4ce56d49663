#pragma once

namespace leanline {

// Whoever plays recorded frames back onto a bike's chassis: the scene's replay
// manager while its state is Playing, or the bike's own ghost component while
// its play flag is set. The bike leaves the chassis lean alone meanwhile. To be
// implemented by the replay manager and the ghost vehicle (replay) when they
// arrive.
class ChassisPlaybackSeam {
public:
    virtual ~ChassisPlaybackSeam() = default;
    virtual bool PlaysChassis() const = 0;
};

}
