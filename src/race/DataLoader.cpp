/*
 * Copies race settings from the preferences store into the current RaceManager, one independent
 * block per setting, so a missing or unrecognised value leaves that setting as it was. The vehicle
 * is the exception in shape: with a level present it is picked by stored index from the level's
 * templates, otherwise it is loaded by name. RaceManager::instance must exist before either method
 * can do anything.
 */
#include "race/DataLoader.h"

#include <limits>

#include "platform/core/Debug.h"
#include "platform/data/Assets.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/Prefab.h"
#include "race/PreferenceKeys.h"
#include "race/RaceLevelSeam.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"

namespace leanline {

using engine::Debug;
using engine::PlayerPrefs;

namespace {

// Matches the stored word exactly, case included. On false, out has not been written, so a caller
// must test the result before reading it.
bool DifficultyFromStore(const std::string& text, AiDifficulty& out) {
    if (text == "Easy")
        out = AiDifficulty::Easy;
    else if (text == "Medium")
        out = AiDifficulty::Meduim;
    else if (text == "Hard")
        out = AiDifficulty::Hard;
    else
        return false;
    return true;
}

}

void DataLoader::TakePlayerVehicle(const RaceLevelSeam& level) {
    RaceManager* race = RaceManager::instance.get();
    // A stored index alone is not enough: without a PlayerVehicle entry the race keeps its own
    // vehicle and no warning is logged.
    if (!race || !PlayerPrefs::TryGetString(PreferenceKeys::PlayerVehicle.name)) return;
    const auto& templates = level.playersPrefabs();
    int index = PlayerPrefs::TryGetInt(PreferenceKeys::SelectedVehicle.name)
                    .value_or(PreferenceKeys::SelectedVehicle.absent);
    // Rejects an index outside the list as well as an empty slot. With 3 templates, 0 to 2 can be
    // taken, while -1 or 3 ends in the warning.
    if (index >= 0 && index < static_cast<int>(templates.size()) &&
        templates[static_cast<std::size_t>(index)])
        race->playerCar = templates[static_cast<std::size_t>(index)];
    else
        Debug::LogWarning("Selected vehicle " + std::to_string(index) +
                          " is not among the level's " + std::to_string(templates.size()) +
                          " vehicles: the race keeps its own player vehicle");
}

void DataLoader::LoadRacePreferences() {
    RaceManager* race = RaceManager::instance.get();
    if (!race) {
        Debug::LogError("DataLoader: there is no RaceManager to load the race preferences into");
        return;
    }

    if (auto vehicle = PlayerPrefs::TryGetString(PreferenceKeys::PlayerVehicle.name)) {
        Debug::Log("Loading Player Vehicle : " + *vehicle);
        if (const RaceLevelSeam* level = FindRacePartner<RaceLevelSeam>()) {
            TakePlayerVehicle(*level);
        } else {
            // A race without a level's bike list (a free race) places the named
            // template when there is one; the loader refuses names that are no
            // plain template name.
            std::string name = *vehicle;
            // Searching backwards from position 0 can only match at the start, so this is a prefix
            // test: "PlayerVehicles/Foo" becomes "Foo", and a plain "Foo" passes through
            // unchanged.
            if (name.rfind(ResourceFolder, 0) == 0) name.erase(0, ResourceFolder.size());
            if (auto chosen = engine::Assets::Load<engine::Prefab>(name))
                race->playerCar = engine::AssetRef<engine::Prefab>(std::move(chosen));
        }
    }

    if (auto name = PlayerPrefs::TryGetString(PreferenceKeys::PlayerName.name);
        name && !name->empty()) {
        Debug::Log("Loading Player Name : " + *name);
        race->playerName = *name;
    }

    if (auto laps = PlayerPrefs::TryGetInt(PreferenceKeys::Laps.name)) {
        Debug::Log("Loading Laps : " + std::to_string(*laps));
        race->totalLaps = *laps;
    }

    // 3 stored opponents give 4 racers. The largest int is kept as it is, because adding one would
    // overflow.
    if (auto opponents = PlayerPrefs::TryGetInt(PreferenceKeys::Opponents.name)) {
        // The player counts as a racer too.
        int racers = *opponents < std::numeric_limits<int>::max() ? *opponents + 1 : *opponents;
        Debug::Log("Loading Racers : " + std::to_string(racers));
        race->totalRacers = racers;
    }

    if (auto text = PlayerPrefs::TryGetString(PreferenceKeys::AiDifficulty.name)) {
        // Stays uninitialised unless the conversion below succeeds, so it is read only inside that
        // branch.
        AiDifficulty difficulty;
        if (DifficultyFromStore(*text, difficulty)) {
            Debug::Log("Loading AI Difficulty : " + std::string(engine::EnumName(difficulty)));
            race->aiDifficulty = difficulty;
        }
    }

    if (auto text = PlayerPrefs::TryGetString(PreferenceKeys::RaceType.name)) {
        if (text->empty()) {
            Debug::Log("Race type was not loaded");
            // Leaves the whole method, not just this block, so a setting loaded further down would
            // be skipped when the race type is empty.
            return;
        }
        RaceType type;
        if (engine::EnumFromName(*text, type)) {
            Debug::Log("Loading Race Type : " + std::string(engine::EnumName(type)));
            race->_raceType = type;
        }
    }
}

}
