#pragma once

#include <string_view>

namespace leanline {

// The guided ride's lessons, one control at a time, and when each is done.
// The guide reads the player's bike and the race once a frame into a Inputs
// record; tests check the rules directly.
class TutorialSteps {
public:
    enum class Step : int { Start, Throttle, Steer, Brake, Nitro, Camera, Pause, Done };
    static constexpr int kLessons = 6;  // Throttle .. Pause

    struct Inputs {
        bool raceStarted = false;
        float motorInput = 0;  // 0..1
        float steerInput = 0;  // -1..1
        float brakeInput = 0;  // 0..1
        bool usingNitro = false;
        bool cameraSwitched = false;  // this frame
        bool paused = false;
    };

    // Whether this frame completes `step` (Done never completes).
    static bool Completed(Step step, const Inputs& in);
    static Step Next(Step step) {
        return step == Step::Done ? Step::Done : static_cast<Step>(static_cast<int>(step) + 1);
    }
    // What the player is asked to do.
    static std::string_view Text(Step step);
};

}
