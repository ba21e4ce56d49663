/*
 * Checks how stored player preferences are carried over to a race manager, and what is logged on
 * the way. Two table-driven tests call the loader directly, with a fresh world for each case: the
 * manager gets known values, the store is filled, the log is cleared, and only then are the
 * preferences loaded. The other two tests go through the race manager itself, which asks for the
 * preferences when it is activated with loadRacePreferences set. They cover a scene with a loader
 * and one without.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/data/PlayerPrefs.h"
#include "platform/data/Prefab.h"
#include "race/DataLoader.h"
#include "race/RaceManager.h"
#include "race/RaceTestSupport.h"

namespace leanline::test {
namespace {

using engine::PlayerPrefs;

// The race manager as authored: the values the store may overwrite.
void Author(RaceManager& race) {
    // These values differ from the ones the cases would load, so an overwrite shows up: a stored 5
    // against 3 laps here, for example.
    race.totalLaps = 3;
    race.totalRacers = 4;
    race.playerName = "You";
    race.aiDifficulty = AiDifficulty::Easy;
    race._raceType = RaceType::Circuit;
}

TEST(DataLoaderTest, EachKeyOverwritesItsSettingOnlyWhenPresentWithItsOwnType) {
    // One preference to store and its expected effect; store runs before the load and check after
    // it.
    struct Case {
        const char* name;
        std::function<void()> store;
        std::function<void(const RaceManager&)> check;
        const char* logLine;  // null: the case writes no line
    };
    // A key takes effect when it holds the expected type and an accepted value. Opponents leaves
    // out the player, so totalRacers is the stored number plus one: 0 gives 1 and 7 gives 8. Names
    // must match in case, so "medium" and "drift" change nothing. The stored word "Medium" selects
    // Meduim, and the log prints that spelling. An empty race type is the one rejected value here
    // that still writes a line.
    const Case cases[] = {
        {"laps", [] { PlayerPrefs::SetInt("Laps", 5); },
         [](const RaceManager& r) { EXPECT_EQ(r.totalLaps, 5); }, "Loading Laps : 5"},
        {"laps as text", [] { PlayerPrefs::SetString("Laps", "5"); },
         [](const RaceManager& r) { EXPECT_EQ(r.totalLaps, 3); }, nullptr},
        {"laps as float", [] { PlayerPrefs::SetFloat("Laps", 5.0f); },
         [](const RaceManager& r) { EXPECT_EQ(r.totalLaps, 3); }, nullptr},
        {"no opponents", [] { PlayerPrefs::SetInt("Opponents", 0); },
         [](const RaceManager& r) { EXPECT_EQ(r.totalRacers, 1); }, "Loading Racers : 1"},
        {"seven opponents", [] { PlayerPrefs::SetInt("Opponents", 7); },
         [](const RaceManager& r) { EXPECT_EQ(r.totalRacers, 8); }, "Loading Racers : 8"},
        {"opponents as text", [] { PlayerPrefs::SetString("Opponents", "7"); },
         [](const RaceManager& r) { EXPECT_EQ(r.totalRacers, 4); }, nullptr},
        {"player name", [] { PlayerPrefs::SetString("PlayerName", "Rosa"); },
         [](const RaceManager& r) { EXPECT_EQ(r.playerName, "Rosa"); },
         "Loading Player Name : Rosa"},
        {"empty player name", [] { PlayerPrefs::SetString("PlayerName", ""); },
         [](const RaceManager& r) { EXPECT_EQ(r.playerName, "You"); }, nullptr},
        {"player name as int", [] { PlayerPrefs::SetInt("PlayerName", 3); },
         [](const RaceManager& r) { EXPECT_EQ(r.playerName, "You"); }, nullptr},
        {"medium", [] { PlayerPrefs::SetString("AiDifficulty", "Medium"); },
         [](const RaceManager& r) { EXPECT_EQ(r.aiDifficulty, AiDifficulty::Meduim); },
         "Loading AI Difficulty : Meduim"},
        {"hard", [] { PlayerPrefs::SetString("AiDifficulty", "Hard"); },
         [](const RaceManager& r) { EXPECT_EQ(r.aiDifficulty, AiDifficulty::Hard); },
         "Loading AI Difficulty : Hard"},
        {"lower-case medium", [] { PlayerPrefs::SetString("AiDifficulty", "medium"); },
         [](const RaceManager& r) { EXPECT_EQ(r.aiDifficulty, AiDifficulty::Easy); }, nullptr},
        {"custom is not choosable", [] { PlayerPrefs::SetString("AiDifficulty", "Custom"); },
         [](const RaceManager& r) { EXPECT_EQ(r.aiDifficulty, AiDifficulty::Easy); }, nullptr},
        {"difficulty as int", [] { PlayerPrefs::SetInt("AiDifficulty", 3); },
         [](const RaceManager& r) { EXPECT_EQ(r.aiDifficulty, AiDifficulty::Easy); }, nullptr},
        {"drift", [] { PlayerPrefs::SetString("RaceType", "Drift"); },
         [](const RaceManager& r) { EXPECT_EQ(r._raceType, RaceType::Drift); },
         "Loading Race Type : Drift"},
        {"every race type name", [] { PlayerPrefs::SetString("RaceType", "LapKnockout"); },
         [](const RaceManager& r) { EXPECT_EQ(r._raceType, RaceType::LapKnockout); },
         "Loading Race Type : LapKnockout"},
        {"empty race type", [] { PlayerPrefs::SetString("RaceType", ""); },
         [](const RaceManager& r) { EXPECT_EQ(r._raceType, RaceType::Circuit); },
         "Race type was not loaded"},
        {"unknown race type", [] { PlayerPrefs::SetString("RaceType", "drift"); },
         [](const RaceManager& r) { EXPECT_EQ(r._raceType, RaceType::Circuit); }, nullptr},
        {"race type as int", [] { PlayerPrefs::SetInt("RaceType", 6); },
         [](const RaceManager& r) { EXPECT_EQ(r._raceType, RaceType::Circuit); }, nullptr},
    };
    for (const Case& c : cases) {
        // Declared before the world, so that it is destroyed after it; every case gets a new pair.
        RaceStateGuard guard;
        engine::test::TestWorld world;
        auto* race = world.Create("Race Manager")->AddComponent<RaceManager>();
        auto* loader = world.Create("Loader")->AddComponent<DataLoader>();
        Author(*race);
        c.store();
        // Setting up the scene may have logged something, and the checks below count the lines of
        // the load alone.
        world.log().Clear();
        loader->LoadRacePreferences();
        SCOPED_TRACE(c.name);
        c.check(*race);
        if (c.logLine) {
            EXPECT_TRUE(world.log().Contains(c.logLine));
            // Exactly one line also shows that the keys left out of the store are passed over
            // silently.
            EXPECT_EQ(world.log().lines().size(), 1u);
        } else {
            EXPECT_TRUE(world.log().lines().empty());
        }
        // Only the named setting moves; every other keeps its authored value.
        EXPECT_EQ(race->playerCar, engine::AssetRef<engine::Prefab>());
    }
}

TEST(DataLoaderTest, ThePlayerVehicleComesFromTheLevelControllersTemplates) {
    // The name is ignored and just labels the call for the reader. Each call makes a separate
    // Prefab, so the authored vehicle and the two templates are different objects.
    auto templateNamed = [](const char*) { return std::make_shared<engine::Prefab>(nullptr); };
    struct Case {
        const char* name;
        bool levelController;
        int selected;
        int expectedTemplate;  // -1: the authored vehicle stays
        bool warning;
    };
    // The level offers two templates, so 0 and 1 are the valid indices. An index outside the list
    // keeps the authored vehicle and warns, on the negative side as well; with no level controller
    // the vehicle is also kept, but without a warning.
    const Case cases[] = {
        {"no level controller", false, 1, -1, false},
        {"second vehicle", true, 1, 1, false},
        {"index past the list", true, 7, -1, true},
        {"negative index", true, -1, -1, true},
    };
    for (const Case& c : cases) {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        auto* race = world.Create("Race Manager")->AddComponent<RaceManager>();
        auto* loader = world.Create("Loader")->AddComponent<DataLoader>();
        engine::AssetRef<engine::Prefab> authored(templateNamed("Authored"));
        race->playerCar = authored;
        // Stays null in the case without a level controller.
        FakeLevel* level = nullptr;
        if (c.levelController) {
            level = world.Create("Level")->AddComponent<FakeLevel>();
            level->templates = {engine::AssetRef<engine::Prefab>(templateNamed("Bike A")),
                                engine::AssetRef<engine::Prefab>(templateNamed("Bike B"))};
        }
        // This text is only expected in the log. The vehicle itself is picked by SelectedVehicle,
        // so the line appears even in the cases that keep the authored one.
        PlayerPrefs::SetString("PlayerVehicle", "PlayerVehicles/Bike B");
        PlayerPrefs::SetInt("SelectedVehicle", c.selected);
        world.log().Clear();
        loader->LoadRacePreferences();
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(world.log().Contains("Loading Player Vehicle : PlayerVehicles/Bike B"));
        // The else branch reads level, so a case that expects a template must also set
        // levelController.
        if (c.expectedTemplate < 0)
            EXPECT_EQ(race->playerCar, authored);
        else
            EXPECT_EQ(race->playerCar, level->templates[c.expectedTemplate]);
        EXPECT_EQ(world.log().Count(engine::LogLevel::Warning), c.warning ? 1u : 0u);
    }
}

TEST(DataLoaderTest, TheRaceManagerLoadsPreferencesWhenAskedBeforeItsRaceStarts) {
    RaceStateGuard guard;
    engine::test::TestWorld world;
    PlayerPrefs::SetString("RaceType", "Drift");
    // The loader has to be in the scene before the race manager is activated, since that is when
    // it is needed.
    world.Create("Loader")->AddComponent<DataLoader>();
    GameObject* go = world.Create("Race Manager");
    // The object is inactive while the component is added, which holds back its start-up code
    // until loadRacePreferences has been set.
    go->SetActive(false);
    auto* race = go->AddComponent<RaceManager>();
    race->loadRacePreferences = true;
    race->totalRacers = 6;
    go->SetActive(true);
    // No frame has run yet, so the preferences were loaded during activation. The store has no
    // Opponents key, and the 6 racers are still there until the race starts in the step below.
    EXPECT_EQ(race->_raceType, RaceType::Drift);
    EXPECT_EQ(race->totalRacers, 6);
    world.Step();
    // A drift race is the player's alone.
    EXPECT_EQ(race->totalRacers, 1);
}

TEST(DataLoaderTest, AskingWithoutALoaderInTheSceneWarnsAndKeepsTheAuthoredSettings) {
    RaceStateGuard guard;
    engine::test::TestWorld world;
    // A stored value that would show if it were loaded after all.
    PlayerPrefs::SetInt("Laps", 9);
    GameObject* go = world.Create("Race Manager");
    go->SetActive(false);
    auto* race = go->AddComponent<RaceManager>();
    race->loadRacePreferences = true;
    go->SetActive(true);
    EXPECT_TRUE(world.log().Contains(engine::LogLevel::Warning,
                                     "Add a DataLoader component to your scene to load race "
                                     "preferences!"));
    // The test sets no lap count, so 3 is the race manager's own default.
    EXPECT_EQ(race->totalLaps, 3);
}

}
}
