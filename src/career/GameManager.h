#pragma once

#include "career/GameMode.h"

namespace leanline {

// The process-wide holder of the game mode, made on first use. The race set-up
// menu's career and free choices set it; the level flow does not read it.
class GameManager {
public:
    static GameManager& Instance();

    GameMode currentGameMode = GameMode::CAREER;
};

}
