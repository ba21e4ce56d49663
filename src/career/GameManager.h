#pragma once

#include "career/GameMode.h"

namespace leanline {

// The process-wide holder of the game mode, made on first use. The race set-up
// menu's career and free choices set it; the level flow does not read it.
class GameManager {
public:
    static GameManager& Instance();

    GameMode currentGameMode = GameMode::CAREER;
    // A career level was chosen in this run (level grid, next, replay). A race
    // scene entered any other way (a free or headless race, a test) runs without
    // the level flow: no level clock and no level screens, which stop time.
    bool careerLevelChosen = false;
};

}
