#pragma once

#include <vector>

#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"

namespace leanline {

// The gameplay scene's level controller, as the race reaches it: the player's
// vehicle templates and the end of the player's race. Implemented by the
// career's GameplayController.
class RaceLevelSeam {
public:
    virtual ~RaceLevelSeam() = default;
    // The player's vehicle templates, by vehicle number.
    virtual const std::vector<engine::AssetRef<engine::Prefab>>& playersPrefabs() const = 0;
    // The player's race is over: `rank` is the finishing place (1 wins), 0 a
    // knock-out. Called once per race.
    virtual void PlayerRaceEnded(int rank) = 0;
};

}
