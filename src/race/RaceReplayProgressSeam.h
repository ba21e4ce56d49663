#pragma once

namespace leanline {

// How far the replay has played, on the race manager's object; read by the
// race interface. Implemented by the replay manager (replay).
class RaceReplayProgressSeam {
public:
    virtual ~RaceReplayProgressSeam() = default;
    // The played fraction, 0 to 1.
    virtual float PlayedFraction() const = 0;
};

}
