/*
 * Judges from speed and elapsed time when a jammed computer driver backs up or respawns, working
 * on timers that the caller owns and passes by reference.
 */
#include "control/StuckWatch.h"

namespace leanline {

StuckEvents StuckWatch::Check(float dt, float currentSpeed, bool somethingFront, bool reverse,
                              float respawnTime, float& stuckTimer) {
    StuckEvents events;
    if (currentSpeed <= kSlowSpeed) {
        stuckTimer += dt;
        // This only asks: the caller has to set its reverse flag, or the request repeats.
        if (stuckTimer >= kReverseAfter && !reverse && somethingFront) events.startReverse = true;
    } else {
        stuckTimer = 0.0f;
    }
    if (stuckTimer >= respawnTime) {
        events.respawn = true;
        stuckTimer = 0.0f;
    }
    return events;
}

bool StuckWatch::ReverseStep(float dt, float& reverseTimer, bool& reverse) {
    if (!reverse) return false;
    // Tested before adding: with dt 0.5 six calls fill the timer to 3 and the seventh ends the
    // reversing.
    if (reverseTimer < kReverseFor) {
        reverseTimer += dt;
    } else {
        reverse = false;
        reverseTimer = 0.0f;
    }
    return reverse;
}

}
