#pragma once

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/data/Assets.h"

namespace engine {
struct Collision;
}

namespace leanline {

// A vehicle's crash: one of `clips`, picked at random, at every contact point
// of an impact of at least 5 m/s, as loud as the shown speed makes it, through
// the scene's sound service (none: silent).
void PlayCrashSounds(const engine::Collision& collision,
                     const std::vector<engine::AssetRef<engine::AudioClip>>& clips,
                     float shownSpeed);

}
