#pragma once

namespace leanline {

// The career screens' events on the engine's own analytics service (names
// only, no parameters). Level and bike indices are 0-based; the start and
// failed events count levels from 1, the complete event from 0.
class CareerAnalytics {
public:
    static void LevelStarted(int levelIndex);    // "level_<i+1>_start"
    static void LevelFailed(int levelIndex);     // "level_<i+1>_failed"
    static void LevelCompleted(int levelIndex);  // "level_<i>_complete"
    static void LevelPaused();                   // "pause_level"
    static void LevelSelectionOpened();          // "level_selection_start"
    static void PlayerSelectionOpened();         // "player_selection_start"
    static void PlayerSelected(int bikeIndex);   // "selected_player_<i>"
    static void RateUsPressed();                 // "rate_us_main_menu"
};

}
