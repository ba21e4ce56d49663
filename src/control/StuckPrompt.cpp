/*
 * Adds up the time a player rides without getting anywhere and reports each of its two limits as
 * an event.
 */
#include "control/StuckPrompt.h"

#include <cmath>

namespace leanline {

StuckPrompt::Event StuckPrompt::Step(float dt, float currentSpeed, bool riding) {
    if (!riding || std::fabs(currentSpeed) > kSlowSpeed) {
        Reset();
        return Event::None;
    }
    stuck_ += dt;
    if (stuck_ >= kRespawnAfter) {
        Reset();
        return Event::Respawn;
    }
    // Without prompted_, every frame between the two limits would return Prompt again.
    if (stuck_ >= kPromptAfter && !prompted_) {
        prompted_ = true;
        return Event::Prompt;
    }
    return Event::None;
}

void StuckPrompt::Reset() {
    stuck_ = 0.0f;
    prompted_ = false;
}

}
