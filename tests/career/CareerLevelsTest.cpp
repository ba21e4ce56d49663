// Every authored career level on its own track: choosing it the way the level
// grid does writes its race keys, its track scene loads with the level's race
// on the grid, and a timed level's clock running out fails it on that track.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "career/GameDataManager.h"
#include "career/GameManager.h"
#include "career/GameplayController.h"
#include "career/Helper.h"
#include "platform/core/Time.h"
#include "platform/data/Assets.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;

// Fixes the range of the parameterised tests, which is set up before a template can be loaded. The
// content test compares it with the authored list, so a level added there must be counted here
// too.
constexpr int kLevelCount = 12;

// The levels as authored in the "Gameplay" template, which every track places.
TEST(CareerLevelsContentTest, TheTwelveLevelsRaceAllSixTracksAndPayMoreAsTheyGo) {
    RegisterGameComponents();
    engine::test::TestWorld world;
    auto prefab = engine::Assets::Load<engine::Prefab>("Gameplay");
    ASSERT_TRUE(prefab);
    GameObject* root = engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab));
    ASSERT_NE(root, nullptr);
    const std::vector<LevelInfo>& levels = root->GetComponent<GameplayController>()->levels;
    ASSERT_EQ(levels.size(), static_cast<std::size_t>(kLevelCount));
    // A set folds repeated tracks together, so twelve levels come down to the six names. Comparing
    // whole sets also catches a misspelt track.
    std::set<std::string> tracks;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        tracks.insert(levels[i].track);
        if (i > 0) {
            // Strictly more than the level before; an equal reward fails too.
            EXPECT_GT(levels[i].coinsReward, levels[i - 1].coinsReward) << "level " << i + 1;
        }
    }
    EXPECT_EQ(tracks, (std::set<std::string>{"HarbourRing", "CragPass", "LanternQuarter",
                                             "CanyonRun", "PaddockLoop", "Pinewood"}));
}

class CareerLevelsTest : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        RegisterGameComponents();
        engine::InputSystem::Get();
        // The game data is a single shared instance, so it is reset before and after each level to
        // keep one level's progress out of the next.
        GameDataManager::ResetInstance();
    }
    void TearDown() override {
        // Choosing a level and failing it touch state that lives longer than the world. The flag
        // and the time scale are put back for the test that follows.
        GameManager::Instance().careerLevelChosen = false;
        GameDataManager::ResetInstance();
        engine::Time::SetTimeScale(1.0f);
    }
    engine::test::TestWorld world;
};

TEST_P(CareerLevelsTest, TheLevelsTrackLoadsWithItsRaceAndItsClock) {
    const int index = GetParam();
    // The level grid's path: the template's controller writes the race keys.
    auto prefab = engine::Assets::Load<engine::Prefab>("Gameplay");
    ASSERT_TRUE(prefab);
    GameObject* chooser = engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab));
    ASSERT_NE(chooser, nullptr);
    // A copy, so the expected values do not depend on the chooser living through the scene load.
    const LevelInfo level = chooser->GetComponent<GameplayController>()->levels.at(index);
    // Has to come before the load: it writes the race keys that the track's own controller and
    // race manager take up when they start.
    const std::string scene =
        chooser->GetComponent<GameplayController>()->PrepareLevel(index, "LevelSelection");
    ASSERT_EQ(scene, level.track);

    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow(scene, &error)) << error;
    // The loaded scene gets two frames to start its components and fill the grid before anything
    // is read.
    world.Step();
    world.Step();

    GameObject* gameplay = GameObject::Find("Gameplay");
    ASSERT_NE(gameplay, nullptr) << scene << " places the level controller";
    auto* controller = gameplay->GetComponent<GameplayController>();
    ASSERT_NE(controller, nullptr);
    // The track's controller was never handed the index, so a match shows that the choice came
    // across the scene change.
    EXPECT_EQ(controller->currentLvl, index);
    EXPECT_EQ(controller->currentGameState, GameState::Playing);

    RaceManager* race = RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->_raceType, level.raceType);
    // The extra one is the player.
    EXPECT_EQ(race->totalRacers, level.opponents + 1);
    // A lap knock-out rides one lap per opponent: the level says so too.
    EXPECT_EQ(race->totalLaps, level.laps);
    // The enum's own spelling is "Meduim" while the level data says "Medium", so the text is
    // translated before the comparison. Other difficulties are spelt alike in both.
    EXPECT_EQ(std::string(engine::EnumName(race->aiDifficulty)),
              level.difficulty == "Medium" ? "Meduim" : level.difficulty);
    int players = 0, racers = 0;
    // Counts the racers that are really there, where totalRacers above is just the number asked
    // for.
    for (Statistics* s : RaceManager::AllRacers()) {
        ++racers;
        players += s->IsPlayer() ? 1 : 0;
    }
    EXPECT_EQ(racers, level.opponents + 1) << "everyone is on the grid";
    EXPECT_EQ(players, 1);

    GameObject* timerPanel = Helper::FindChild(gameplay, "Timer Panel");
    ASSERT_NE(timerPanel, nullptr);
    // The panel exists on untimed levels too, but switched off. Those levels are finished after
    // this check.
    EXPECT_EQ(timerPanel->activeSelf(), level.isTimeBased);
    if (!level.isTimeBased) return;
    // The clock may already have run during the two frames above, hence a second of tolerance.
    EXPECT_NEAR(controller->timer, level.timeInMinutes * 60.0f, 1.0f);

    // The clock running out fails the level on this track.
    controller->timer = 0.2f;
    // Half a second carries the shortened clock past zero without waiting out the authored
    // minutes.
    world.StepSeconds(0.5);
    EXPECT_EQ(controller->currentGameState, GameState::Failed);
    GameObject* failed = Helper::FindChild(gameplay, "Level Failed Screen");
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->activeSelf());
    GameObject* reason = Helper::FindChild(failed, "LevelFailReason");
    ASSERT_NE(reason, nullptr);
    ASSERT_FALSE(controller->levelFailReasons.empty());
    // The first entry in the list is the reason for running out of time.
    EXPECT_EQ(reason->GetComponent<engine::ui::Text>()->text, controller->levelFailReasons[0]);
}

// The end of the range is not included, so the indexes are 0 to 11. The names count from one:
// index 0 runs as Level1.
INSTANTIATE_TEST_SUITE_P(EveryLevel, CareerLevelsTest, ::testing::Range(0, kLevelCount),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return "Level" + std::to_string(info.param + 1);
                         });

}
}
