/*
 * Builds the event names of the career screens and sends each one to the engine's CustomAnalytics
 * through Send.
 */
#include "analytics/CareerAnalytics.h"

#include <string>

#include "platform/services/CustomAnalytics.h"

namespace leanline {

namespace {
void Send(const std::string& name) {
    engine::CustomAnalytics::CustomEvent(name);
}
// Level(3, "start") gives "level_3_start"; the number is used as passed, so any shift from the
// 0-based index is up to the caller.
std::string Level(long long number, const char* outcome) {
    return "level_" + std::to_string(number) + "_" + outcome;
}
}

void CareerAnalytics::LevelStarted(int levelIndex) {
    // Widened before adding 1, because the largest int would overflow.
    Send(Level(static_cast<long long>(levelIndex) + 1, "start"));
}
void CareerAnalytics::LevelFailed(int levelIndex) {
    Send(Level(static_cast<long long>(levelIndex) + 1, "failed"));
}
void CareerAnalytics::LevelCompleted(int levelIndex) {
    Send(Level(levelIndex, "complete"));
}
void CareerAnalytics::LevelPaused() {
    Send("pause_level");
}
void CareerAnalytics::LevelSelectionOpened() {
    Send("level_selection_start");
}
void CareerAnalytics::PlayerSelectionOpened() {
    Send("player_selection_start");
}
void CareerAnalytics::PlayerSelected(int bikeIndex) {
    Send("selected_player_" + std::to_string(bikeIndex));
}
void CareerAnalytics::RateUsPressed() {
    Send("rate_us_main_menu");
}

}
