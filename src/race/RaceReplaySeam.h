#pragma once

#include <vector>

namespace engine {
class GameObject;
}

namespace leanline {

class Statistics;

// The race recorder and player, on the race manager's object. To be implemented
// by the replay manager (replay) when it arrives.
class RaceReplaySeam {
public:
    virtual ~RaceReplaySeam() = default;
    virtual void GetRacersAndStartRecording(const std::vector<Statistics*>& racers) = 0;
    // Recording ends: the state becomes NONE and the frame count is fixed.
    virtual void StopRecording() = 0;
    virtual int TotalFrames() const = 0;
    // The recorded race plays back (state Playing).
    virtual void StartPlayback() = 0;
    virtual std::vector<engine::GameObject*> RecordedRacers() const = 0;
};

}
