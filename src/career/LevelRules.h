#pragma once

#include <string>

#include "career/GameData.h"

namespace leanline {

// The level flow's rules, apart from the scene: which level plays, the
// countdown's text, the events' names and what a completed level earns.
struct LevelRules {
    // The level index that plays for a stored index: the last level for one at
    // or beyond the end, the first for a negative one; -1 when there are no levels.
    static int LevelToPlay(int storedIndex, int levelCount);

    // Seconds left as "MM:SS": whole minutes (0-59) and whole seconds of the
    // time at millisecond precision; 247.9 s reads "04:07".
    static std::string CountdownText(float secondsLeft);

    // Load progress (0 to 1) as whole percent followed by "%": 0.456 reads "45%".
    static std::string ProgressText(float progress);

    // "level_" + number + "_" + what.
    static std::string LevelEvent(int number, const std::string& what);

    // What completing `level` with `reward` coins does to the record: coins added,
    // currentLevel one further and, when that opens a level not open before,
    // unlockedLevels one more. True when the record must be saved (a level opened);
    // otherwise the coins stay in memory until the next save.
    static bool CompleteLevel(GameData& record, int reward);
};

}
