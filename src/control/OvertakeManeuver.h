#pragma once

#include "control/AiState.h"

namespace leanline {

// Where the racer being passed is, seen from the overtaking racer.
struct OvertakeSight {
    bool targetExists = false;
    // Bearing of the racer being passed, degrees, positive to the right.
    float bearing = 0.0f;
    // More than 90 degrees off the overtaking racer's heading.
    bool behind = false;
    // Metres.
    float distance = 0.0f;
};

// One overtake, a frame at a time: the aim point moves to the side away from
// the racer being passed until it is left more than 5 m behind, is more than
// 20 m away, is gone, or the time runs out. The state lives in the driver's
// own fields.
class OvertakeManeuver {
public:
    struct State {
        AiState& aiState;
        bool& overtakeNow;
        float& overtakeCounter;
        float& avoidOffset;
    };

    static void Begin(State s);
    // One frame (the first one runs when it begins); false once it is over.
    static bool Step(State s, float dt, float maxOvertakeTime, float overtakeStrength,
                     const OvertakeSight& sight);
    static void End(State s);
};

}
