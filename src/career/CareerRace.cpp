/*
 * Hands a chosen level and bike over to the race through stored preferences instead of arguments.
 * It first marks the run on the shared GameManager, then writes the keys and saves them.
 */
#include "career/CareerRace.h"

#include "career/GameManager.h"

#include "platform/data/PlayerPrefs.h"
#include "race/PreferenceKeys.h"

namespace leanline {

void CareerRace::WriteRaceKeys(const LevelInfo& level, int levelIndex, int bikeIndex,
                               const std::string& bikeTemplate) {
    using engine::PlayerPrefs;
    GameManager::Instance().careerLevelChosen = true;
    PlayerPrefs::SetInt(PreferenceKeys::SelectedTrack.name, levelIndex);
    PlayerPrefs::SetInt(PreferenceKeys::SelectedVehicle.name, bikeIndex);
    PlayerPrefs::SetString(PreferenceKeys::PlayerVehicle.name, bikeTemplate);
    // The type is stored as its enumerator's name, so reordering the enum leaves stored values
    // valid.
    PlayerPrefs::SetString(PreferenceKeys::RaceType.name,
                           std::string(engine::EnumName(level.raceType)));
    PlayerPrefs::SetInt(PreferenceKeys::Laps.name, level.laps);
    PlayerPrefs::SetInt(PreferenceKeys::Opponents.name, level.opponents);
    PlayerPrefs::SetString(PreferenceKeys::AiDifficulty.name, level.difficulty);
    PlayerPrefs::Save();
}

}
