#pragma once

#include <vector>

#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"

namespace leanline {

// The gameplay scene's level controller: the player's vehicle templates. To be
// implemented by the gameplay controller (career) when it arrives.
class RaceLevelSeam {
public:
    virtual ~RaceLevelSeam() = default;
    // The player's vehicle templates, by vehicle number.
    virtual const std::vector<engine::AssetRef<engine::Prefab>>& playersPrefabs() const = 0;
};

}
