/*
 * Runs one overtake as a small state machine on fields the caller owns, which State refers to.
 */
#include "control/OvertakeManeuver.h"

#include "platform/math/Mathf.h"

namespace leanline {

void OvertakeManeuver::Begin(State s) {
    s.aiState = AiState::Overtaking;
    s.overtakeNow = true;
}

void OvertakeManeuver::End(State s) {
    s.overtakeNow = false;
    s.aiState = AiState::FollowingPath;
    s.overtakeCounter = 0.0f;
}

bool OvertakeManeuver::Step(State s, float dt, float maxOvertakeTime, float overtakeStrength,
                            const OvertakeSight& sight) {
    if (!s.overtakeNow) return false;
    // A racer that left the race (or the scene) is no longer being passed.
    if (!sight.targetExists) {
        End(s);
        return false;
    }
    s.overtakeCounter += dt;
    if (s.overtakeCounter <= maxOvertakeTime) {
        // Opposite in sign to the bearing: a racer 30 degrees to the right with a strength of 1.5
        // gives -1.5, a shift to the left.
        s.avoidOffset = -overtakeStrength * engine::Mathf::Sign(sight.bearing);
    } else {
        End(s);
    }
    if (sight.behind && sight.distance > 5.0f) End(s);
    if (sight.distance > 20.0f) End(s);
    return s.overtakeNow;
}

}
