// The race set-up menu scene as the player uses it: its screens, the choices
// it stores for the race and its purchases.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/GameComponents.h"
#include "career/GameManager.h"
#include "career/MenuManager.h"
#include "career/StartupAds.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/render/QualitySettings.h"
#include "race/PlayerData.h"
#include "race/RaceManager.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::PlayerPrefs;
using State = MenuRules::State;

// Drives the menu scene through the calls its buttons would make, then checks the panels, the
// texts, the stored preferences and, in some cases, the race scene that follows. A test usually
// puts its starting preferences in place, calls Open to load the scene, and works on the
// MenuManager it returns. PlayerPrefs carries choices from the menu to the race and from one Open
// to the next, so several tests open the menu twice to see what was kept. The advert hooks, the
// quality level and the GameManager are shared by the whole process, so TearDown puts them back
// after a test.
class MenuManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        engine::InputSystem::Get();
        // The hooks record the advert indexes in call order instead of showing anything. They
        // capture this fixture, so they must be cleared before it is destroyed; TearDown does
        // that.
        StartupAds::showInterstitial = [this](int index) { interstitials.push_back(index); };
        StartupAds::showBanner = [this](int index) { banners.push_back(index); };
    }
    void TearDown() override {
        StartupAds::showInterstitial = nullptr;
        StartupAds::showBanner = nullptr;
        // The settings test lowers the quality level, which would otherwise carry over into later
        // tests.
        engine::QualitySettings::Reset();
        // Assigning a fresh value clears the game mode and the careerLevelChosen flag that some
        // tests set, so that no test depends on the order they run in.
        GameManager::Instance() = GameManager{};
    }
    // Loads the menu scene at once and steps the world one time before looking for the component,
    // so a test sees the menu after its first frame. Preferences that the menu should find on
    // opening have to be set before this call. After a second Open, use the new reference, since
    // the scene has been loaded again.
    MenuManager& Open() {
        std::string error;
        EXPECT_TRUE(engine::SceneManager::LoadSceneNow("Menu", &error)) << error;
        world.Step();
        MenuManager* menu = engine::GameObject::Find("Menu")->GetComponent<MenuManager>();
        EXPECT_NE(menu, nullptr);
        return *menu;
    }
    // Steps until the active scene is `name` (loading reads files on a thread).
    bool StepUntilScene(const std::string& name) {
        // The limit is real time, not a number of steps, because the loading thread runs at its
        // own pace. After 60 seconds the loop gives up and the final name check returns false, so
        // a stuck load fails the test instead of hanging it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (engine::SceneManager::GetActiveScene().name != name &&
               std::chrono::steady_clock::now() < until) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return engine::SceneManager::GetActiveScene().name == name;
    }
    // A null reference counts as not shown. The check is on the hierarchy, so a panel that is
    // active itself but sits under an inactive parent is not shown either.
    static bool Shown(const engine::Ref<engine::GameObject>& panel) {
        return panel && panel->activeInHierarchy();
    }

    engine::test::TestWorld world;
    std::vector<int> interstitials, banners;
};

TEST_F(MenuManagerTest, OpensOnTheMainPanelAndAsksForTheMenuAds) {
    MenuManager& menu = Open();
    EXPECT_EQ(menu.state, State::Main);
    EXPECT_TRUE(Shown(menu.mainPanel));
    EXPECT_FALSE(Shown(menu.vehicleSelectPanel));
    EXPECT_EQ(banners, std::vector<int>{0});
    EXPECT_EQ(interstitials, std::vector<int>{0});
    menu.VehicleSelect();
    menu.Back();
    menu.TrackSelect();
    // The list is cumulative: the 0 comes from opening the menu, and the two screens visited since
    // add 1 and 2. The exact comparison also catches an advert asked for twice.
    EXPECT_EQ(interstitials, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(Shown(menu.trackSelectPanel));
    EXPECT_EQ(menu.stateTitleText->text, "TRACK SELECT");
}

TEST_F(MenuManagerTest, NextAndPreviousWrapOverTheSixTracks) {
    MenuManager& menu = Open();
    ASSERT_EQ(menu.menuTracks.size(), 6u);
    menu.TrackSelect();
    // Stepping back from index 0 gives -1, which wraps to 5, the last of six; the next step
    // forward goes from 5 to 0.
    menu.PreviousArrow();
    EXPECT_EQ(menu.trackIndex, 5);
    // Searching with rfind from position 0 can only match at the start, so this is a prefix test
    // that leaves the track's own name open.
    EXPECT_EQ(menu.trackNameText->text.rfind("LEVEL 6", 0), 0u) << menu.trackNameText->text;
    menu.NextArrow();
    EXPECT_EQ(menu.trackIndex, 0);
    EXPECT_EQ(menu.bestTimeText->text, "--:--:--");
    EXPECT_TRUE(Shown(menu.raceButton)) << "the first track is owned";
    menu.NextArrow();
    EXPECT_TRUE(Shown(menu.trackBuyButton)) << "the second is for sale";
    EXPECT_EQ(menu.trackPriceText->text, "500");
}

// Each entry is a real track of its own: its scene and map picture exist, the
// first is free and the others cost more the further down the list they are.
TEST_F(MenuManagerTest, TheTrackListShowsEachTrackWithItsOwnSceneAndMap) {
    MenuManager& menu = Open();
    menu.TrackSelect();
    std::set<std::string> scenes;
    for (std::size_t i = 0; i < menu.menuTracks.size(); ++i) {
        const MenuTrack& t = menu.menuTracks[i];
        SCOPED_TRACE(t.name);
        // insert reports false in second when the scene name is already in the set, so two entries
        // that share a scene fail here.
        EXPECT_TRUE(scenes.insert(t.sceneName).second) << "one entry per track";
        EXPECT_TRUE(std::filesystem::is_regular_file(engine::Application::assetsPath() / "scenes" /
                                                     (t.sceneName + ".json")));
        ASSERT_TRUE(t.image) << "the map picture loads";
        EXPECT_EQ(menu.trackImage->sprite.get(), t.image.get());
        EXPECT_EQ(menu.trackNameText->text, "LEVEL " + std::to_string(i + 1) + "  " + t.name);
        EXPECT_EQ(menu.trackLengthText->text, t.trackLength);
        if (i == 0) {
            EXPECT_EQ(t.price, 0);
        } else {
            // The comparison is strict, so two equal prices in a row fail. The first entry has its
            // own branch because it has no predecessor to compare with.
            EXPECT_GT(t.price, menu.menuTracks[i - 1].price);
        }
        // Keeps the menu's shown track in step with i, as the texts and the picture checked above
        // are those of the selected entry.
        menu.NextArrow();
    }
    EXPECT_EQ(scenes, (std::set<std::string>{"HarbourRing", "CragPass", "LanternQuarter",
                                             "CanyonRun", "PaddockLoop", "Pinewood"}));
}

// Racing an owned track that is not the first loads that track with the
// entry's race.
TEST_F(MenuManagerTest, RacingAnOwnedTrackLoadsItWithItsRace) {
    // The key is built on the display name with its space, unlike the scene name PaddockLoop. It
    // is set before Open so that the menu already finds the track owned.
    PlayerPrefs::SetInt("Paddock LoopUnlocked", 1);
    MenuManager& menu = Open();
    menu.TrackSelect();
    menu.NextArrow();
    ASSERT_EQ(menu.menuTracks[1].sceneName, "PaddockLoop");
    ASSERT_EQ(menu.menuTracks[1].aiCount, 4);
    ASSERT_TRUE(Shown(menu.raceButton));
    menu.Play();
    EXPECT_EQ(menu.state, State::Loading);
    EXPECT_EQ(PlayerPrefs::GetString("RaceType"), "LapKnockout");
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedTrack"), 1);
    // The menu goes with its scene from here on.
    ASSERT_TRUE(StepUntilScene("PaddockLoop"));
    world.Step();
    ASSERT_NE(RaceManager::instance.get(), nullptr);
    EXPECT_EQ(RaceManager::instance->_raceType, RaceType::LapKnockout);
    EXPECT_EQ(RaceManager::instance->totalRacers, 5) << "the entry's four opponents and the player";
}

// Stepping through the showroom only previews a bike. Leaving with Back, without ChooseVehicle,
// returns the index from 1 to 0 and swaps the active models back.
TEST_F(MenuManagerTest, BackFromTheShowroomRestoresTheChosenBike) {
    MenuManager& menu = Open();
    menu.VehicleSelect();
    menu.NextArrow();
    EXPECT_EQ(menu.vehicleIndex, 1);
    EXPECT_TRUE(menu.menuVehicles[1].vehicle->activeSelf());
    EXPECT_FALSE(menu.menuVehicles[0].vehicle->activeSelf());
    menu.Back();
    EXPECT_EQ(menu.state, State::Main);
    EXPECT_EQ(menu.vehicleIndex, 0);
    EXPECT_TRUE(menu.menuVehicles[0].vehicle->activeSelf());
    EXPECT_FALSE(menu.menuVehicles[1].vehicle->activeSelf());
}

TEST_F(MenuManagerTest, NextFromTheResultsOpensTheShowroomOnce) {
    PlayerPrefs::SetInt("VEHICLE_SELECT", 1);
    MenuManager& first = Open();
    EXPECT_EQ(first.state, State::VehicleSelect);
    EXPECT_TRUE(Shown(first.vehicleSelectPanel));
    // The request is used up by the first opening. The default of -1 tells a stored 0 from a
    // missing key.
    EXPECT_EQ(PlayerPrefs::GetInt("VEHICLE_SELECT", -1), 0);
    MenuManager& again = Open();
    EXPECT_EQ(again.state, State::Main);
}

TEST_F(MenuManagerTest, AdjustLapsAtOneKeepsOne) {
    MenuManager& menu = Open();
    menu.TrackSelect();
    menu.menuTracks[0].laps = 1;
    menu.AdjustLaps(-1);
    EXPECT_EQ(menu.menuTracks[0].laps, 1);
    EXPECT_EQ(menu.trackLapsText->text, "1");
    menu.AdjustLaps(1);
    EXPECT_EQ(menu.trackLapsText->text, "2");
}

// The first Play writes FIRST_PLAY and starts loading without a question. With that key stored,
// the second menu's Play opens the prompt and stays in the Main state until the prompt is
// answered.
TEST_F(MenuManagerTest, TheFirstCareerRaceRidesTheTutorialAndTheNextOneAsks) {
    MenuManager& menu = Open();
    menu.tutorialScene = "Demo";  // any scene that exists stands in for the tutorial
    menu.Play();
    EXPECT_EQ(PlayerPrefs::GetInt("FIRST_PLAY"), 1);
    EXPECT_EQ(menu.state, State::Loading);
    EXPECT_FALSE(menu.promptOpen());
    EXPECT_EQ(PlayerPrefs::GetString("RaceType"), "Circuit");
    EXPECT_EQ(PlayerPrefs::GetString("PlayerVehicle"), "SportBike_Player");

    MenuManager& next = Open();
    next.Play();
    EXPECT_TRUE(next.promptOpen());
    EXPECT_EQ(next.promptText->text, "Do you want to play the tutorial again?");
    EXPECT_EQ(next.state, State::Main);
    next.ClosePromptPanel();
    EXPECT_EQ(next.state, State::Loading) << "cancel goes straight to the race";
    EXPECT_EQ(interstitials.back(), 4);
}

TEST_F(MenuManagerTest, ARaceSceneThatCannotBeBuiltBringsTheMenuBack) {
    // The test damages a scene file, so it works on a full copy of the assets and leaves the real
    // ones untouched.
    engine::test::TempFolder assets;
    std::filesystem::copy(engine::Application::assetsPath(), assets.path(),
                          std::filesystem::copy_options::recursive);
    // Opening the stream empties the existing file, and the temporary closes at the end of the
    // statement, so the cut-off JSON is on disk before anything loads it.
    std::ofstream(assets.path() / "scenes" / "HarbourRing.json") << "{ \"objects\": [ {";
    engine::Application::SetAssetsPath(assets.path());
    MenuManager& menu = Open();
    menu.shouldPlayTutorial = false;
    menu.Play();
    EXPECT_EQ(menu.state, State::Loading);
    // The failure arrives from a load still in progress, so the world is stepped until the state
    // leaves Loading, for at most 200 steps.
    for (int i = 0; i < 200 && menu.state == State::Loading; ++i) {
        world.Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(menu.state, State::Main);
    EXPECT_TRUE(Shown(menu.mainPanel));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Menu");
}

TEST_F(MenuManagerTest, BuyingWithTooLittleCurrencyChangesNothing) {
    PlayerPrefs::SetInt("Currency", 1000);
    MenuManager& menu = Open();
    menu.VehicleSelect();
    menu.NextArrow();  // the tourer, 1,500
    menu.Buy();
    EXPECT_TRUE(menu.promptOpen());
    EXPECT_EQ(menu.promptTitle->text, "NOT ENOUGH CURRENCY");
    EXPECT_FALSE(menu.promptCancel->activeSelf());
    // Accepting this prompt only closes it: the balance stays at 1,000 against a price of 1,500,
    // and no ownership key is written.
    menu.AcceptPrompt();
    EXPECT_FALSE(menu.promptOpen());
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 1000);
    EXPECT_FALSE(PlayerPrefs::HasKey("TourerBikeUnlocked"));
    EXPECT_FALSE(menu.menuVehicles[1].unlocked);
    EXPECT_EQ(menu.currencyText->text, "1,000");
}

TEST_F(MenuManagerTest, BuyingABikeTakesThePriceAndOwnsItAtOnce) {
    PlayerPrefs::SetInt("Currency", 2000);
    MenuManager& menu = Open();
    menu.VehicleSelect();
    menu.NextArrow();
    menu.Buy();
    EXPECT_EQ(menu.promptTitle->text, "CONFIRM ACTION");
    menu.AcceptPrompt();
    // 2,000 less the price of 1,500 leaves 500. Owning the bike does not select it;
    // SelectedVehicle is checked only after ChooseVehicle.
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 500);
    EXPECT_EQ(PlayerPrefs::GetInt("TourerBikeUnlocked"), 1);
    EXPECT_TRUE(Shown(menu.chooseButton));
    menu.ChooseVehicle();
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedVehicle"), 1);
}

TEST_F(MenuManagerTest, APaintIsPreviewedBoughtStoredAndShownAgainNextTime) {
    PlayerPrefs::SetInt("Currency", 1000);
    MenuManager& menu = Open();
    menu.VehicleSelect();
    menu.Customize();
    VehiclePaint* paint = menu.menuVehicles[0].paint.get();
    ASSERT_NE(paint, nullptr);
    menu.SelectColor(1);
    EXPECT_EQ(paint->shownPaint(), 1) << "previewed on the model";
    EXPECT_EQ(menu.incartCr, 300);
    menu.Back();
    EXPECT_EQ(paint->shownPaint(), -1) << "back drops the preview";
    menu.Customize();
    menu.SelectColor(3);
    menu.SelectRim(1);
    // Body colour 3 and rim 1 together come to 900, so the purchase below takes the balance from
    // 1,000 to 100.
    EXPECT_EQ(menu.incartCr, 900);
    menu.ApplyCustomizationChanges();  // not owned: asks to buy
    EXPECT_EQ(menu.promptTitle->text, "CONFIRM ACTION");
    menu.AcceptPrompt();
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 100);
    EXPECT_EQ(PlayerPrefs::GetInt("BodyColor3SportBike"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("VehicleRim1SportBike"), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentBodyColor"
                                  "SportBike"),
              3);
    EXPECT_EQ(menu.state, State::VehicleSelect);

    // A fresh menu has only the stored preferences to go by, so the paint and rim seen here prove
    // that the choice was saved and not just left on the old model.
    MenuManager& again = Open();
    EXPECT_EQ(again.menuVehicles[0].paint->shownPaint(), 3);
    EXPECT_EQ(again.menuVehicles[0].paint->shownRim(), 1);
    again.Customize();
    EXPECT_EQ(again.bodyColors[3].priceText->text, "Owned");
}

TEST_F(MenuManagerTest, TheCareerAndFreeChoicesSetTheGameMode) {
    MenuManager& menu = Open();
    struct Case {
        void (MenuManager::*choose)();
        GameMode mode;
        bool freePanel;
    };
    // Free mode is chosen twice in a row to show that the call opens the panel and does not toggle
    // it, and once more after career mode to show that it can reopen.
    const Case cases[] = {{&MenuManager::SelectFreeMode, GameMode::FREE, true},
                          {&MenuManager::SelectFreeMode, GameMode::FREE, true},
                          {&MenuManager::SelectCareerMode, GameMode::CAREER, false},
                          {&MenuManager::SelectFreeMode, GameMode::FREE, true}};
    for (const Case& c : cases) {
        (menu.*c.choose)();
        EXPECT_EQ(GameManager::Instance().currentGameMode, c.mode);
        EXPECT_EQ(Shown(menu.freeModePanel), c.freePanel);
    }
    // The free race panel belongs to the main panel: another screen of the
    // menu never shows through it, and coming back to the main panel does not
    // reopen it.
    for (void (MenuManager::*screen)() :
         {&MenuManager::VehicleSelect, &MenuManager::TrackSelect, &MenuManager::Settings}) {
        menu.SelectFreeMode();
        (menu.*screen)();
        EXPECT_FALSE(Shown(menu.freeModePanel));
        EXPECT_EQ(GameManager::Instance().currentGameMode, GameMode::FREE);
        // Sets the state directly and refreshes, so the check rests on Refresh alone and not on
        // what Back might do.
        menu.state = State::Main;
        menu.Refresh();
        EXPECT_FALSE(Shown(menu.freeModePanel));
    }
}

// The mode lasts into the race; a career level played earlier in the run does
// not bring the level's clock and screens into a free race.
TEST_F(MenuManagerTest, AFreeRaceAfterACareerLevelRunsWithoutTheLevelFlow) {
    // Set before the menu opens, as if a career level had been played earlier. The log line
    // checked at the end shows that the free race did not take that level up.
    GameManager::Instance().careerLevelChosen = true;
    MenuManager& menu = Open();
    menu.SelectFreeMode();
    menu.TrackSelect_FreeMode(0);
    menu.Play_FreeMode();
    EXPECT_EQ(menu.state, State::Loading);
    ASSERT_TRUE(StepUntilScene("HarbourRing"));
    world.Step();
    EXPECT_EQ(GameManager::Instance().currentGameMode, GameMode::FREE);
    EXPECT_TRUE(world.log().ContainsSubstring("No career level was chosen"));
}

TEST_F(MenuManagerTest, FreeModeAndSettingsWriteWhatTheRaceReads) {
    MenuManager& menu = Open();
    menu.SelectFreeMode();
    EXPECT_TRUE(Shown(menu.freeModePanel));
    menu.SelectRaceType(3);
    menu.SelectAiDifficulty(2);
    menu.SelectLapCount(1);
    menu.SelectAICount(4);
    menu.TrackSelect_FreeMode(2);
    EXPECT_EQ(PlayerPrefs::GetString("RaceType"), "Elimination");
    EXPECT_EQ(PlayerPrefs::GetString("AiDifficulty"), "Hard");
    // Laps and opponents are stored as the entry plus one: entry 1 gives 2 laps and entry 4 gives
    // 5 opponents. The track index is stored unchanged.
    EXPECT_EQ(PlayerPrefs::GetInt("Laps"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Opponents"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("SelectedTrack"), 2);
    EXPECT_TRUE(world.log().Contains("Selected Track 2"));

    menu.Settings();
    EXPECT_TRUE(Shown(menu.settingsPanel));
    menu.masterVolume->SetValue(0.25f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("MasterVolume"), 0.25f);
    menu.graphicLevel->SetValue(0);
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    // Level 0 is a valid choice, so the default is -1; a missing key would otherwise look like a
    // stored 0.
    EXPECT_EQ(PlayerPrefs::GetInt("GraphicLevel", -1), 0);
    menu.mobileTiltSteer->SetIsOn(true);
    EXPECT_EQ(PlayerPrefs::GetString("MobileControlType"), "Tilt");
    EXPECT_FALSE(menu.mobileTouchSteer->isOn);
    menu.mobileAutoAcceleration->SetIsOn(true);
    EXPECT_EQ(PlayerPrefs::GetString("AutoAcceleration"), "True");
    menu.KeyboardType("Z");
    menu.KeyboardType("é");
    // The é takes two bytes in UTF-8, and one backspace must remove both. Z then remains, and the
    // typed <b> follows it unaltered.
    menu.KeyboardBackspace();
    menu.KeyboardType("<b>");
    menu.KeyboardDone();
    EXPECT_EQ(PlayerPrefs::GetString("PlayerName"), "Z<b>");
    menu.Settings();
    EXPECT_EQ(menu.state, State::Main) << "settings toggles back to where it came from";
}

}
}
