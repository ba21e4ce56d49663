#pragma once

#include <optional>
#include <vector>

#include "career/PlayerSaveableData.h"

namespace leanline {

// The career record: what the player has earned and chosen across the career
// screens. Members in the order the career file writes them.
class GameData {
public:
    // Career coin balance (separate from the race currency).
    int coins = 100;
    // Index of the bike shown last on the bike selection screen.
    int currentPlayer = 0;
    // Index of the level being played or chosen.
    int currentLevel = 0;
    // Levels open to play, counting from level 0.
    int unlockedLevels = 1;
    // Lock state of every bike, in the order of the bike selection screen; none
    // until that screen first stores its list.
    std::optional<std::vector<PlayerSaveableData>> playersData;

    bool operator==(const GameData&) const = default;
};

}
