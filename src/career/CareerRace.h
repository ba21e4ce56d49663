#pragma once

#include <string>

#include "career/LevelInfo.h"

namespace leanline {

// How a chosen level and bike reach the race: the level's index, race type,
// laps, opponents and difficulty and the bike's index and template name are
// written to the race keys the track's preference loader reads, and the store is
// saved, so the choice also holds after a restart. The track scene is then loaded
// by the caller (`level.track`). Marks the run as playing a career level.
struct CareerRace {
    static void WriteRaceKeys(const LevelInfo& level, int levelIndex, int bikeIndex,
                              const std::string& bikeTemplate);
};

}
