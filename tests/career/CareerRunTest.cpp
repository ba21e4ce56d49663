// The career as a player meets it, through the real scenes: the main menu's
// career button, buying a bike, choosing the first level, winning it with the
// computer riding the player's bike as in a headless race, and the second level open afterwards.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "app/GameComponents.h"
#include "app/HeadlessRace.h"
#include "career/GameDataFileHandler.h"
#include "career/GameDataManager.h"
#include "career/GameManager.h"
#include "career/GameplayController.h"
#include "career/Helper.h"
#include "career/LevelSelection.h"
#include "career/PlayerSelection.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Time.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/services/DesktopHeronAdsSdk.h"
#include "platform/services/DesktopKestrelAdsSdk.h"
#include "platform/services/DesktopPloverAdsSdk.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "race/PreferenceKeys.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::SceneManager;

class CareerRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        engine::InputSystem::Get();
        GameDataManager::ResetInstance();
        // The store on disk, as the game keeps it.
        ASSERT_TRUE(engine::PlayerPrefs::Open(world.dataFolder()));
    }
    void TearDown() override {
        GameManager::Instance().careerLevelChosen = false;
        engine::PlayerPrefs::Close();
        engine::PlayerPrefs::Reset();
        GameDataManager::ResetInstance();
        engine::Time::SetTimeScale(1.0f);
    }
    // Steps until the active scene is `name` (loading reads files on a thread).
    bool StepUntilScene(const std::string& name) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (SceneManager::GetActiveScene().name != name &&
               std::chrono::steady_clock::now() < until) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        world.Step();
        return SceneManager::GetActiveScene().name == name;
    }
    // An object of the screen `root` by name, active or not.
    static GameObject* In(const std::string& root, const std::string& name) {
        GameObject* top = GameObject::Find(root);
        return top ? Helper::FindChild(top, name) : nullptr;
    }
    // Presses a button by its scene path, as a click does.
    template <class Sdk, class Base>
    static engine::DesktopAdPresenter& Desktop(Base* sdk) {
        return static_cast<Sdk*>(sdk)->presenter();
    }
    void Press(const std::string& path) {
        GameObject* go = GameObject::Find(path);
        ASSERT_NE(go, nullptr) << path;
        auto* button = go->GetComponent<engine::ui::Button>();
        ASSERT_NE(button, nullptr) << path;
        ASSERT_TRUE(button->interactable && go->activeInHierarchy()) << path;
        button->onClick.Invoke();
    }
    engine::test::TestWorld world;
};

TEST_F(CareerRunTest, BuyABikeWinTheFirstLevelAndTheSecondOpens) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu"));
    world.Step();
    Press("Main Menu/Career Button");
    ASSERT_TRUE(StepUntilScene("PlayerSelection"));

    const std::string screen = "Bike Selection/";
    ASSERT_NE(In("Bike Selection", "Previous Bike"), nullptr);
    EXPECT_FALSE(In("Bike Selection", "Previous Bike")->activeSelf());
    Press(screen + "Next Bike");
    EXPECT_TRUE(In("Bike Selection", "Price Tag")->activeSelf());
    EXPECT_EQ(In("Bike Selection", "Price")->GetComponent<engine::ui::Text>()->text, "100");
    Press(screen + "Stats Panel/Buy Button");
    EXPECT_EQ(GameDataManager::Instance().gameData.coins, 0);
    auto saved = GameDataFileHandler::LocalReadGameData();
    ASSERT_TRUE(saved && saved->playersData);
    EXPECT_FALSE((*saved->playersData)[1].isLocked) << "the purchase is on disk";
    Press(screen + "Stats Panel/Play Button");
    ASSERT_TRUE(StepUntilScene("LevelSelection"));

    EXPECT_FALSE(GameObject::Find("Level Selection/Grid/Level 2")
                     ->GetComponent<engine::ui::Button>()
                     ->interactable);
    Press("Level Selection/Grid/Level 1");
    // The choice is on disk before the track loads, so it holds after a restart.
    const std::string prefs =
        engine::ReadWholeFile(world.dataFolder() / "preferences.json").value_or("");
    EXPECT_NE(prefs.find("\"TourerBike_Player\""), std::string::npos) << prefs;
    EXPECT_EQ(GameDataFileHandler::LocalReadGameData()->currentPlayer, 1);
    ASSERT_TRUE(StepUntilScene("HarbourRing"));

    ASSERT_NE(GameObject::Find("Gameplay"), nullptr);
    GameplayController* level = GameObject::Find("Gameplay")->GetComponent<GameplayController>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->currentLvl, 0);
    engine::Ref<Statistics> player;
    for (Statistics* s : RaceManager::AllRacers())
        if (s->IsPlayer()) player = s;
    ASSERT_TRUE(player);
    EXPECT_EQ(player->gameObject()->name.rfind("TourerBike_Player", 0), 0u)
        << player->gameObject()->name << " is on the grid";
    EXPECT_EQ(RaceManager::instance->totalLaps, level->levels[0].laps);

    // The race and its results, then the complete screen (at most 4 minutes of race).
    for (int frame = 0; frame < 12000 && level->currentGameState == GameState::Playing; ++frame) {
        if (player) HeadlessRace::KeepComputerDriving(*player);
        world.Step();
    }
    ASSERT_EQ(level->currentGameState, GameState::Won)
        << "rank " << RaceManager::instance->playerRank;
    const double resultsAt = engine::Time::time() + level->resultsDelay + 0.5;
    // The race-end ad holds the game until the player closes it, as on a
    // phone: the results come once it is closed.
    bool adShown = false;
    for (int frame = 0; frame < 100 && (!adShown || engine::Time::time() < resultsAt); ++frame) {
        world.Step();
        if (!engine::Application::isCovered()) continue;
        adShown = true;
        const double held = engine::Time::time();
        world.StepSeconds(1.0);
        EXPECT_EQ(engine::Time::time(), held) << "game time stands still under the ad";
        for (engine::DesktopAdPresenter* ad :
             {&Desktop<engine::DesktopKestrelAdsSdk>(engine::KestrelAdsSdk::Get()),
              &Desktop<engine::DesktopPloverAdsSdk>(engine::PloverAdsSdk::Get()),
              &Desktop<engine::DesktopHeronAdsSdk>(engine::HeronAdsSdk::Get())})
            ad->PressClose();
    }
    EXPECT_TRUE(adShown) << "the race-end interstitial";
    EXPECT_TRUE(In("Gameplay", "Level Complete Screen")->activeSelf());

    const int reward = level->levels[0].coinsReward;
    saved = GameDataFileHandler::LocalReadGameData();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coins, reward);
    EXPECT_EQ(saved->unlockedLevels, 2);
    EXPECT_EQ(saved->currentPlayer, 1);

    Press("Gameplay/Level Complete Screen/Plate/Main Menu");
    ASSERT_TRUE(StepUntilScene("MainMenu"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("LevelSelection"));
    world.Step();
    auto* second =
        GameObject::Find("Level Selection/Grid/Level 2")->GetComponent<engine::ui::Button>();
    EXPECT_TRUE(second->interactable);
    EXPECT_EQ(
        Helper::FindChild(second->gameObject(), "Number")->GetComponent<engine::ui::Text>()->text,
        "2");
    EXPECT_EQ(GameObject::Find("Level Selection/Coins/Coins Text")
                  ->GetComponent<engine::ui::Text>()
                  ->text,
              std::to_string(reward));
}

}
}
