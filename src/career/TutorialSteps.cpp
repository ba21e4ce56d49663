/*
 * Holds the rules and wording of the tutorial steps as functions without state. A step is judged
 * from a single frame's inputs, so nothing has to be held for a length of time.
 */
#include "career/TutorialSteps.h"

#include <cmath>

namespace leanline {

bool TutorialSteps::Completed(Step step, const Inputs& in) {
    switch (step) {
        case Step::Start:
            return in.raceStarted;
        case Step::Throttle:
            // Analogue inputs must pass half their range, so a light touch of 0.3 does not count.
            return in.motorInput > 0.5f;
        case Step::Steer:
            // Either direction counts: -0.8 completes the lesson just as 0.8 does.
            return std::fabs(in.steerInput) > 0.5f;
        case Step::Brake:
            return in.brakeInput > 0.5f;
        case Step::Nitro:
            return in.usingNitro;
        case Step::Camera:
            return in.cameraSwitched;
        case Step::Pause:
            return in.paused;
        case Step::Done:
            break;
    }
    return false;
}

std::string_view TutorialSteps::Text(Step step) {
    switch (step) {
        case Step::Start:
            return "Press START RACE to begin the ride";
        case Step::Throttle:
            return "Hold UP (or GAS) to open the throttle";
        case Step::Steer:
            return "Press LEFT or RIGHT (or the arrows) to lean into a turn";
        case Step::Brake:
            return "Hold DOWN (or BRAKE) to slow down";
        case Step::Nitro:
            return "Press SHIFT (or NOS) to fire the nitro";
        case Step::Camera:
            return "Press V (or CAM) to change the camera";
        case Step::Pause:
            return "Press ESCAPE (or the pause button) to pause the race";
        case Step::Done:
            return "Well done! Back to the menu...";
    }
    // Reached only by a value outside the enum; every named step returns above.
    return "";
}

}
