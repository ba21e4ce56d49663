#pragma once

namespace leanline {

// How far the replay has played, on the race manager's object; read by the
// race interface. To be implemented by the replay manager (replay) when it
// arrives.
class RaceReplayProgressSeam {
public:
    virtual ~RaceReplayProgressSeam() = default;
    // The played fraction, 0 to 1.
    virtual float ReplayPercent() const = 0;
};

}
