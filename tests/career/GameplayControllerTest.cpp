// The level flow on the real "Gameplay" part (the one every track scene
// places), without a race: which level plays, the countdown, the complete and
// failed screens, pause, and what reaches the career record.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "career/GameDataFileHandler.h"
#include "career/GameDataManager.h"
#include "career/GameManager.h"
#include "career/GameplayController.h"
#include "career/Helper.h"
#include "career/StartupAds.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Time.h"
#include "platform/data/Assets.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/Prefab.h"
#include "platform/ui/Text.h"
#include "race/PreferenceKeys.h"
#include "race/RaceAnalyticsSeam.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::PlayerPrefs;

// Drives a GameplayController made from its prefab and checks what it shows, stores and reports.
// Make returns the controller before its Start has run, so a test can still change levels or
// preferences; the first world step then picks the level, and later steps run the countdown and
// the delayed screens. Analytics names arrive in this shared list through Record, and interstitial
// requests in the fixture through a lambda. Both hooks are set in SetUp and removed in TearDown.
std::vector<std::string> events;
// Copies the name into a string, since the view need not outlive the call. The other two arguments
// are dropped, so tests check that an event was sent, not what it carried.
void Record(std::string_view name, std::string_view, std::string_view) {
    events.emplace_back(name);
}

// Compares whole names, so level_1_start is not found in level_10_start. Order and repeats go
// unnoticed.
bool Has(const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

class GameplayControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        GameDataManager::ResetInstance();
        // The level flow runs only with this flag on; one test below turns it off again.
        GameManager::Instance().careerLevelChosen = true;
        events.clear();
        RaceAnalyticsSeam::logEvent = &Record;
        StartupAds::showInterstitial = [this](int index) { interstitials.push_back(index); };
    }
    void TearDown() override {
        GameManager::Instance().careerLevelChosen = false;
        RaceAnalyticsSeam::logEvent = nullptr;
        // The lambda holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        StartupAds::showInterstitial = nullptr;
        GameDataManager::ResetInstance();
        // A failed level leaves the time scale at 0, which would stop the clock for whatever runs
        // next.
        engine::Time::SetTimeScale(1.0f);
    }
    // The gameplay part with its authored levels; `edit` changes them before
    // the first frame (its Start).
    GameplayController& Make(int selectedTrack = -1) {
        // A negative index writes no key, which is how a test gets the case without a selected
        // track.
        if (selectedTrack >= 0)
            PlayerPrefs::SetInt(PreferenceKeys::SelectedTrack.name, selectedTrack);
        auto prefab = engine::Assets::Load<engine::Prefab>("Gameplay");
        EXPECT_TRUE(prefab);
        // Each call replaces root, so a test that calls Make in a loop destroys the previous part
        // first; the returned reference ends with it.
        root = engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab));
        return *root->GetComponent<GameplayController>();
    }
    // Finds hidden objects too, which the checks for closed screens rely on.
    GameObject* Child(const std::string& name) { return Helper::FindChild(root, name); }
    // A missing object or text component gives a marker string, so the comparison fails with a
    // readable message instead of a crash.
    std::string TextOf(GameObject* go) {
        auto* t = go ? go->GetComponent<engine::ui::Text>() : nullptr;
        return t ? t->text : "<none>";
    }
    std::string FileText() {
        return engine::ReadWholeFile(GameDataFileHandler::FilePath()).value_or("<missing>");
    }

    // Built before SetUp and destroyed after TearDown, so the world is there for both.
    engine::test::TestWorld world;
    GameObject* root = nullptr;
    std::vector<int> interstitials;
};

TEST_F(GameplayControllerTest, WithoutASelectedTrackTheFirstLevelPlaysAndAloneRemains) {
    GameplayController& level = Make();
    world.Step();
    EXPECT_EQ(level.currentLvl, 0);
    EXPECT_EQ(level.currentGameState, GameState::Playing);
    EXPECT_TRUE(Has("level_1_start"));
    // Gives the removal of the other levels' objects a full frame before it is checked.
    world.Step();
    ASSERT_TRUE(level.levels[0].levelObject);
    EXPECT_TRUE(level.levels[0].levelObject->activeSelf());
    for (std::size_t i = 1; i < level.levels.size(); ++i)
        EXPECT_FALSE(level.levels[i].levelObject) << "level " << i << " is destroyed";
    EXPECT_EQ(Child("Timer Panel")->activeSelf(), level.levels[0].isTimeBased);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GameplayControllerTest, AnIndexPastTheLastLevelPlaysTheLastLevel) {
    GameplayController& level = Make(400);
    world.Step();
    world.Step();
    // Index 400 is cut to the last valid one. The start event counts from one, hence last + 1
    // below.
    const int last = static_cast<int>(level.levels.size()) - 1;
    EXPECT_EQ(level.currentLvl, last);
    ASSERT_TRUE(level.levels.back().levelObject);
    EXPECT_TRUE(level.levels.back().levelObject->activeSelf());
    EXPECT_TRUE(Has("level_" + std::to_string(last + 1) + "_start"));
}

TEST_F(GameplayControllerTest, AHalfMinuteLevelShows0029FirstAndFailsWithTheTimeOutAtZero) {
    GameplayController& level = Make();
    // Changed before the first step, because Start reads the level's settings.
    level.levels[0].isTimeBased = true;
    level.levels[0].timeInMinutes = 0.5f;
    world.Step();
    EXPECT_TRUE(Child("Timer Panel")->activeSelf());
    EXPECT_EQ(TextOf(Child("Level Timer")), "00:29");
    // At 0.02 seconds a frame, 29.92 of the 30 seconds are now used, so the level still runs; the
    // ten frames below add 0.2 and pass the limit.
    world.StepSeconds(29.9);
    EXPECT_EQ(level.currentGameState, GameState::Playing);
    world.StepFrames(10);
    EXPECT_EQ(level.currentGameState, GameState::Failed);
    EXPECT_TRUE(Child("Level Failed Screen")->activeSelf());
    EXPECT_EQ(TextOf(Child("LevelFailReason")), level.levelFailReasons[0]);
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    EXPECT_TRUE(Has("level_1_failed"));
    // Comparing the whole list also proves that the ad was asked for exactly once.
    EXPECT_EQ(interstitials, std::vector<int>{3});
}

TEST_F(GameplayControllerTest, TheCountdownStandsStillWhilePaused) {
    GameplayController& level = Make();
    level.levels[0].isTimeBased = true;
    level.levels[0].timeInMinutes = 1.0f;
    world.StepSeconds(1.0);
    level.PauseGame();
    // Compared for exact equality below, since a paused countdown must not change by even one
    // frame.
    const float left = level.timer;
    world.StepSeconds(5.0);
    EXPECT_EQ(level.timer, left);
    EXPECT_TRUE(Child("Pause Screen")->activeSelf());
    EXPECT_TRUE(Has("pause_level"));
    level.ResumeGame();
    world.StepSeconds(1.0);
    EXPECT_LT(level.timer, left);
    EXPECT_FALSE(Child("Pause Screen")->activeSelf());
    EXPECT_EQ(level.currentGameState, GameState::Playing);
}

TEST_F(GameplayControllerTest, AnEndedLevelStaysAsItEnded) {
    for (bool wonFirst : {true, false}) {
        SCOPED_TRACE(wonFirst ? "complete, then failed" : "failed, then complete");
        GameDataManager::ResetInstance();
        // Read afresh in each round, not assumed to be 100: the win in the first round was saved
        // to disk, and the reset manager loads that record.
        const int coins = GameDataManager::Instance().gameData.coins;
        GameplayController& level = Make();
        world.Step();
        if (wonFirst) {
            level.LevelComplete(0.0f);
            // The second ending must change nothing: neither the state, nor the screen, nor the
            // coins.
            level.LevelFailed(0.0f, 1);
        } else {
            level.LevelFailed(0.0f, 1);
            level.LevelComplete(0.0f);
        }
        world.StepFrames(3);
        EXPECT_EQ(level.currentGameState, wonFirst ? GameState::Won : GameState::Failed);
        EXPECT_EQ(Child("Level Complete Screen")->activeSelf(), wonFirst);
        EXPECT_EQ(Child("Level Failed Screen")->activeSelf(), !wonFirst);
        EXPECT_EQ(GameDataManager::Instance().gameData.coins,
                  coins + (wonFirst ? level.levels[0].coinsReward : 0));
        // The old part must be gone before the next round makes its own, and the clock that the
        // ended level stopped must run again.
        engine::Object::DestroyImmediate(root);
        engine::Time::SetTimeScale(1.0f);
    }
}

TEST_F(GameplayControllerTest, WinningTheNewestLevelCountsTheCoinsOpensTheNextAndSaves) {
    GameplayController& level = Make();
    world.Step();
    // Rank 1 is a win. The screen waits for resultsDelay, so it is checked half a second before
    // that moment and half a second after.
    level.PlayerRaceEnded(1);
    world.StepSeconds(level.resultsDelay - 0.5);
    EXPECT_FALSE(Child("Level Complete Screen")->activeSelf())
        << "the race shows its results first";
    world.StepSeconds(1.0);
    ASSERT_TRUE(Child("Level Complete Screen")->activeSelf());
    EXPECT_TRUE(Child("Next")->activeSelf());
    world.StepSeconds(3.0);  // the counter runs on real time
    EXPECT_EQ(TextOf(Child("Coins Earned")), std::to_string(level.levels[0].coinsReward));
    const GameData& record = GameDataManager::Instance().gameData;
    EXPECT_EQ(record.coins, 100 + level.levels[0].coinsReward);
    EXPECT_EQ(record.unlockedLevels, 2);
    // Read from disk, to show that opening a level saves the coins along with it.
    auto saved = GameDataFileHandler::LocalReadGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coins, record.coins);
    EXPECT_EQ(saved->unlockedLevels, 2);
    // The complete event counts from zero, while start and failed count from one: this level sends
    // level_1_start and then level_0_complete.
    EXPECT_TRUE(Has("level_0_complete"));
}

TEST_F(GameplayControllerTest, WinningALevelWhoseSuccessorIsOpenAddsCoinsInMemoryOnly) {
    // With five levels open, winning index 1 opens nothing new, and only opening a level writes
    // the file here. The coins stay in memory until a later save.
    GameDataManager::Instance().gameData.unlockedLevels = 5;
    GameDataManager::Instance().SaveProgress();
    const std::string before = FileText();
    GameplayController& level = Make(1);
    world.Step();
    level.LevelComplete(0.0f);
    world.StepFrames(2);
    EXPECT_EQ(GameDataManager::Instance().gameData.coins, 100 + level.levels[1].coinsReward);
    EXPECT_EQ(FileText(), before);
}

TEST_F(GameplayControllerTest, TheLastLevelHidesNext) {
    GameplayController& level = Make();
    const int last = static_cast<int>(level.levels.size()) - 1;
    // The last index is known only once the part is made, so the key is written here, still ahead
    // of the Start that reads it.
    PlayerPrefs::SetInt(PreferenceKeys::SelectedTrack.name, last);
    world.Step();
    level.LevelComplete(0.0f);
    world.StepFrames(2);
    EXPECT_TRUE(Child("Level Complete Screen")->activeSelf());
    EXPECT_FALSE(Child("Next")->activeSelf());
}

TEST_F(GameplayControllerTest, ALostRaceAndAKnockOutFailWithTheirReasons) {
    // Rank 3 is a race finished but lost, with reason 1; rank 0 is a knock-out, with reason 2.
    // Reason 0 is the time running out.
    for (int rank : {3, 0}) {
        GameDataManager::ResetInstance();
        GameplayController& level = Make();
        world.Step();
        level.PlayerRaceEnded(rank);
        world.StepSeconds(level.resultsDelay + 0.1);
        EXPECT_EQ(level.currentGameState, GameState::Failed);
        EXPECT_EQ(TextOf(Child("LevelFailReason")), level.levelFailReasons[rank == 0 ? 2 : 1]);
        engine::Object::DestroyImmediate(root);
        engine::Time::SetTimeScale(1.0f);
    }
}

// A race scene entered outside the career (a free or headless race) keeps
// running after the player's finish: no level clock, no screen stops time.
TEST_F(GameplayControllerTest, WithoutAChosenLevelTheRaceRunsWithoutTheLevelFlow) {
    GameManager::Instance().careerLevelChosen = false;
    GameplayController& level = Make();
    level.levels[0].isTimeBased = true;
    level.levels[0].timeInMinutes = 0.5f;
    world.Step();
    // Well past the 30 second limit, so a running countdown would have failed the level by now.
    world.StepSeconds(40.0);
    level.PlayerRaceEnded(1);
    world.StepSeconds(5.0);
    EXPECT_EQ(level.currentGameState, GameState::Playing);
    EXPECT_FALSE(Child("Timer Panel")->activeSelf());
    EXPECT_FALSE(Child("Level Complete Screen")->activeSelf());
    EXPECT_FALSE(Child("Level Failed Screen")->activeSelf());
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(GameplayControllerTest, ReplayWritesTheLevelsRaceKeysAgain) {
    GameplayController& level = Make(3);
    world.Step();
    // The race moves the selected track on after a win.
    PlayerPrefs::SetInt(PreferenceKeys::SelectedTrack.name, 4);
    // One call both returns the track to load and writes the race's preferences, so the selected
    // track goes from 4 back to 3.
    EXPECT_EQ(level.PrepareLevel(level.currentLvl, ""), level.levels[3].track);
    EXPECT_EQ(PlayerPrefs::TryGetInt(PreferenceKeys::SelectedTrack.name), 3);
    EXPECT_EQ(PlayerPrefs::TryGetInt(PreferenceKeys::Laps.name), level.levels[3].laps);
    EXPECT_EQ(PlayerPrefs::TryGetInt(PreferenceKeys::Opponents.name), level.levels[3].opponents);
    EXPECT_EQ(PlayerPrefs::TryGetString(PreferenceKeys::AiDifficulty.name),
              level.levels[3].difficulty);
    // The race type is stored by its enum name, not as a number.
    EXPECT_EQ(PlayerPrefs::TryGetString(PreferenceKeys::RaceType.name),
              std::string(engine::EnumName(level.levels[3].raceType)));
    // The bike comes from the career record, not from the level: a fresh record has currentPlayer
    // 0, the sport bike.
    EXPECT_EQ(PlayerPrefs::TryGetString(PreferenceKeys::PlayerVehicle.name), "SportBike_Player");
    EXPECT_EQ(PlayerPrefs::TryGetInt(PreferenceKeys::SelectedVehicle.name), 0);
}

}
}
