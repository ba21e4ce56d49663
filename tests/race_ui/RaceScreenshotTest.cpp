// The Harbour Ring race drawn for real, with its heads-up display and panels:
// the starting grid, the race under way, the pause panel and the results.
// Frames are read back and checked with tolerances; LEANLINE_TEST_FRAMES=DIR
// keeps them as PNGs for looking at.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "race_ui/RaceScreenshotFixture.h"

namespace leanline {
namespace {

using engine::GameObject;

using test::kHeight;
using test::kHud;
using test::kRace;
using test::kWidth;
using test::Rect;
using test::Region;
using test::Rgb;

class RaceScreenshotTest : public test::RaceScreenshotFixture {};

TEST_F(RaceScreenshotTest, StartingGridListsTheRidersAndItsButtonStartsTheRace) {
    LoadRace([](RaceManager& race) { race.showStartingGrid = true; });
    StepUntil(2.2);  // the scene fades in from black over 2 s
    engine::Image frame = Frame("starting-grid");

    EXPECT_EQ(race()._raceState, RaceState::StartingGrid);
    EXPECT_TRUE(CameraManager::instance->startingGridCamera->enabled());
    EXPECT_FALSE(CameraManager::instance->playerCamera->enabled());
    const std::string plate = kHud + "/Starting Grid Panel/Plate";
    ExpectPlateWithText(frame, plate, 400);
    for (int row = 1; row <= race().totalRacers; ++row) {
        SCOPED_TRACE(row);
        const std::string path = plate + "/Row " + std::to_string(row);
        EXPECT_FALSE(ui().startingGrid[static_cast<size_t>(row - 1)].name->text.empty());
        ExpectPlateWithText(frame, path, 20);
    }
    // Rows past the racers stay empty: plate, no text.
    Region empty = Measure(frame, ScreenRect(plate + "/Row 8"));
    EXPECT_EQ(empty.bright, 0);
    // The grid camera films the bikes right of the panel: riders and bikes
    // darker than any road or sky there.
    Rect beside = ScreenRect(plate);
    Region scene =
        Measure(frame, Rect::MinMaxRect(beside.xMax() + 10, 150, kWidth - 300, beside.yMax()));
    EXPECT_GT(scene.dark, 200);

    Click(plate + "/Start Button");
    EXPECT_EQ(race()._raceState, RaceState::Racing);
    world->Step();
    EXPECT_TRUE(CameraManager::instance->playerCamera->enabled());
    EXPECT_FALSE(Object(kHud + "/Starting Grid Panel")->activeSelf());
}

TEST_F(RaceScreenshotTest, RaceInProgressShowsTheHeadsUpDisplayOnPlates) {
    LoadRacingRace();
    StepIntoTheRace();
    engine::Image frame = Frame("racing");

    ASSERT_EQ(race()._raceState, RaceState::Racing);
    EXPECT_EQ(ui().racingUI.lap->text, "1/3");
    EXPECT_EQ(ui().racingUI.rank->text.rfind("No. ", 0), 0u) << ui().racingUI.rank->text;
    EXPECT_EQ(ui().racingUI.countdown->text, "");
    ExpectPlateWithText(frame, kRace + "/Position", 300);
    ExpectPlateWithText(frame, kRace + "/Times", 300);
    for (int row = 1; row <= race().totalRacers; ++row)
        ExpectPlateWithText(frame, kRace + "/Standings/Row " + std::to_string(row), 20);
    EXPECT_FALSE(
        Object(kRace + "/Standings/Row " + std::to_string(race().totalRacers + 1))->activeSelf());
    // The plates hold over the sky: beside the times plate the sky is bright,
    // on the plate's empty margin it is dark.
    Rect times = ScreenRect(kRace + "/Times");
    EXPECT_GT(At(frame, times.xMax() + 20, times.yMax() - 5).luma(), 140);
    EXPECT_LT(At(frame, times.xMin() + 4, times.yMax() - 4).luma(), 100);
    // The speedometer: a dark dial with white ticks and its speed text.
    Region dial = Measure(frame, ScreenRect(kRace + "/Speedometer/Dial"));
    EXPECT_GT(dial.dark, dial.pixels / 3);
    EXPECT_GT(dial.bright, 200);
    EXPECT_EQ(ui().vehicleUI.currentSpeed->text.find("MPH") == std::string::npos, false)
        << ui().vehicleUI.currentSpeed->text;
    // The countdown plate went away with its text.
    Region countdown = Measure(frame, ScreenRect(kRace + "/Countdown"));
    EXPECT_LT(countdown.dark, countdown.pixels / 2);
}

// While the countdown runs the player's bike stays in sight: the count's plate
// sits above the bike as the chase camera frames it, and clear of the times.
TEST_F(RaceScreenshotTest, TheCountdownPlateLeavesTheBikeInSight) {
    LoadRacingRace();
    for (int i = 0; i < 400 && ui().racingUI.countdown->text != "1"; ++i)
        world->Step();
    ASSERT_EQ(ui().racingUI.countdown->text, "1");
    engine::Image frame = Frame("countdown");
    EXPECT_GT(Measure(frame, ScreenRect(kRace + "/Countdown")).bright, 200) << "no count drawn";
    Rect drawn = PlayerBikeOnScreen();
    ASSERT_GT(drawn.width, 10.0f);
    Rect plate = ScreenRect(kRace + "/Countdown");
    EXPECT_GT(plate.yMin(), drawn.yMax()) << "the plate covers the bike";
    EXPECT_LT(plate.yMax(), ScreenRect(kRace + "/Times").yMin() + 1.0f);
}

// On a desktop the touch controls stay off the road: hidden at the start, shown
// once a finger touches the screen, hidden again when a key is pressed.
TEST_F(RaceScreenshotTest, TheTouchPanelShowsOnlyWhileTouchIsInUse) {
    LoadRacingRace();
    StepIntoTheRace();
    const std::string gas = "MobileControls/Touch Panel/Accelerate";
    const Rect button = ScreenRect(gas);
    ASSERT_GT(button.width, 50.0f);
    // The button is green and see-through: its pixels lean green when it shows.
    auto greenShare = [&](const engine::Image& frame) {
        int green = 0, all = 0;
        for (int y = static_cast<int>(button.yMin()) + 8; y < button.yMax() - 8; y += 3)
            for (int x = static_cast<int>(button.xMin()) + 8; x < button.xMax() - 8;
                 x += 3, ++all) {
                Rgb c = At(frame, static_cast<float>(x), static_cast<float>(y));
                if (c.g > c.r + 30 && c.g > c.b + 20) ++green;
            }
        return static_cast<double>(green) / std::max(all, 1);
    };
    EXPECT_LT(greenShare(Frame("touch-hidden")), 0.05) << "shown before any touch";

    engine::ScriptedInput::TouchDown(0, {40, 40});
    world->Step();
    engine::ScriptedInput::TouchUp(0);
    EXPECT_GT(greenShare(Frame("touch-shown")), 0.6) << "a touch did not bring the buttons";

    engine::ScriptedInput::TapKey(engine::KeyCode::UpArrow);
    world->Step();
    EXPECT_LT(greenShare(Frame("touch-hidden-after-keys")), 0.05) << "keys did not hide it";
}

// Both nitro gauges say which key drives them and stand clear of the bike.
TEST_F(RaceScreenshotTest, NitroGaugesNameTheirKeysBesideTheDial) {
    LoadRacingRace();
    StepIntoTheRace();
    StepUntil(engine::Time::time() + 3.0);
    Frame("nitro-gauges");
    const std::string tank = kRace + "/Speedometer/Nitro Tank", meter = kRace + "/Nitro Meter";
    auto text = [](const std::string& path) {
        return Object(path)->GetComponent<engine::ui::Text>()->text;
    };
    EXPECT_EQ(text(tank + "/Label"), "NOS [LEFT SHIFT]");
    EXPECT_EQ(text(meter + "/Label"), "NITRO [N]");
    const Rect bike = PlayerBikeOnScreen();
    ASSERT_GT(bike.width, 10.0f);
    for (const std::string& gauge : {tank, meter, tank + "/Label", meter + "/Label"})
        EXPECT_FALSE(ScreenRect(gauge).Overlaps(bike)) << gauge << " lies over the bike";
    // With a pad in the player's hands the tank names the pad's button.
    GameObject::FindWithTag("Player")->GetComponent<PlayerControl>()->inputController =
        InputController::XboxController;
    world->Step();
    EXPECT_EQ(text(tank + "/Label"), "NOS [A]");
}

// The keys that ride the bike never press on-screen buttons: arrows and Enter
// while racing leave the race running and the camera as it was, and Enter on
// the pause panel presses its button without respawning the bike.
TEST_F(RaceScreenshotTest, RaceKeysNeverPressOnScreenButtons) {
    // The window's way: the UI reads the same keyboard as the bike.
    engine::ui::EventSystem::SetDefaultInputSource(std::make_shared<engine::InputUISource>());
    LoadRacingRace();
    StepIntoTheRace();
    // Riding with the touch panel on screen too (a touch was seen).
    engine::ScriptedInput::TouchDown(0, {5, 5});
    world->Step();
    engine::ScriptedInput::TouchUp(0);
    world->Step();
    auto* camera = GameObject::FindWithTag("MainCamera")->GetComponent<PlayerCamera>();
    ASSERT_NE(camera, nullptr);
    for (engine::KeyCode key : {engine::KeyCode::UpArrow, engine::KeyCode::LeftArrow,
                                engine::KeyCode::RightArrow, engine::KeyCode::DownArrow}) {
        engine::ScriptedInput::PressKey(key);
        // Frames, not game time: a pause would stop the clock.
        for (int i = 0; i < 7; ++i)
            world->Step();
        engine::ScriptedInput::ReleaseKey(key);
        engine::ScriptedInput::TapKey(engine::KeyCode::Return);
        world->Step();
        world->Step();
        EXPECT_EQ(race()._raceState, RaceState::Racing) << "Enter opened a panel";
        EXPECT_EQ(camera->cameraMode, CameraMode::Chase) << "Enter switched the camera";
    }
    Frame("race-keys");

    race().PauseRace();
    world->Step();
    ASSERT_EQ(race()._raceState, RaceState::Paused);
    GameObject* bike = GameObject::FindWithTag("Player");
    const engine::Vector3 before = bike->transform()->position();
    engine::ScriptedInput::TapKey(engine::KeyCode::Return);
    world->Step();
    world->Step();
    EXPECT_LT(engine::Vector3::Distance(bike->transform()->position(), before), 0.01f)
        << "Enter on the pause panel respawned the bike";
}

TEST_F(RaceScreenshotTest, PausePanelCoversTheRaceAndItsButtonsResumeAndExit) {
    LoadRacingRace();
    StepIntoTheRace();
    race().PauseRace();  // as the pause key, the pad's Start and the touch button do
    ASSERT_EQ(race()._raceState, RaceState::Paused);
    engine::Image frame = Frame("paused");

    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    ExpectPlateWithText(frame, kHud + "/Pause Panel/Plate", 1500);
    for (const char* b : {"Resume Button", "Restart Button", "Exit Button"}) {
        SCOPED_TRACE(b);
        Rect r = ScreenRect(kHud + "/Pause Panel/Plate/" + b);
        Region button = Measure(frame, r);
        Rgb fill = At(frame, r.xMin() + 6, r.center().y);
        EXPECT_GT(fill.b, fill.r + 60) << "the blue button face";
        EXPECT_GT(button.bright, 100) << "its label";
    }
    // The dim layer darkens the race around the panel.
    Region around = Measure(frame, Rect(0, 0, 200, static_cast<float>(kHeight)));
    EXPECT_LT(around.meanLuma, 110);

    Click(kHud + "/Pause Panel/Plate/Resume Button");
    EXPECT_EQ(race()._raceState, RaceState::Racing);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);

    race().PauseRace();
    world->Step();
    Click(kHud + "/Pause Panel/Plate/Exit Button");
    EXPECT_EQ(engine::Time::timeScale(), 1.0f) << "leaving unpauses first";
    for (int i = 0; i < 60 && engine::SceneManager::GetActiveScene().name != "Menu"; ++i)
        world->Step();
    ASSERT_EQ(engine::SceneManager::GetActiveScene().name, "Menu");
    engine::Image menu = Frame("menu");
    ExpectPlateWithText(menu, "Menu/Main Panel", 500);
    // A free race from the set-up menu brings the track back (loaded in the background).
    Click("Menu/Main Panel/Free Race Button");
    Click("Menu/Free Mode Panel/Start Free Race");
    for (int i = 0; i < 400 && engine::SceneManager::GetActiveScene().name != "HarbourRing"; ++i) {
        world->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "HarbourRing");
    EXPECT_NE(RaceManager::instance.get(), nullptr);
}

TEST_F(RaceScreenshotTest, ResultsAfterAFinishedRaceListEveryRiderAndCountTheCoins) {
    LoadRacingRace();
    StepIntoTheRace();
    Statistics* player = GameObject::FindWithTag("Player")->GetComponent<Statistics>();
    ASSERT_NE(player, nullptr);
    player->FinishRace();
    StepUntil(engine::Time::time() + 1.0);
    engine::Image banner = Frame("finished");
    EXPECT_EQ(ui().racingUI.finishedText->text, "RACE COMPLETED");
    ExpectPlateWithText(banner, kRace + "/Finished Text", 0);
    EXPECT_FALSE(Object(kRace + "/Position")->activeSelf());
    EXPECT_TRUE(Object("RaceCameras/Finish Camera")->activeSelf());

    for (int i = 0; i < 40 && race()._raceState != RaceState::Complete; ++i)
        StepUntil(engine::Time::time() + 0.25);
    ASSERT_EQ(race()._raceState, RaceState::Complete);
    world->StepFrames(8);  // the coins count a step per frame at most
    engine::Image frame = Frame("results");

    const std::string plate = kHud + "/Race Complete Panel/Plate";
    ExpectPlateWithText(frame, plate, 3000);
    for (int row = 1; row <= race().totalRacers; ++row) {
        SCOPED_TRACE(row);
        const auto& cells = ui().raceResults[static_cast<size_t>(row - 1)];
        EXPECT_FALSE(cells.name->text.empty());
        EXPECT_FALSE(cells.totalTime->text.empty());
        Region r =
            Measure(frame, ScreenRect(plate + "/Race Results Panel/Row " + std::to_string(row)));
        EXPECT_GT(r.bright, 40);
    }
    // The table's place of the player: finished riders rank ahead of those still riding.
    const std::string place = std::to_string(player->rank);
    EXPECT_EQ(ui().playerRank->text.rfind(place + "<size=12>", 0), 0u) << ui().playerRank->text;
    Region rank = Measure(frame, ScreenRect(plate + "/Race Results Panel/Player Rank"));
    EXPECT_GT(rank.pixels, 0);
    const Rgb gold =
        At(frame, ScreenRect(plate + "/Race Results Panel/Podium/Gold/Stand").center().x,
           ScreenRect(plate + "/Race Results Panel/Podium/Gold/Stand").yMin() + 10);
    EXPECT_GT(gold.r, gold.b + 60) << "the gold stand";
    // Coins count up from 0 to the place's reward in real time.
    const int reward = race().raceRewards[static_cast<size_t>(race().playerRank - 1)].currency;
    const int first = std::stoi(ui().rewardTexts.rewardCurrency->text);
    world->StepFrames(5);
    const int later = std::stoi(ui().rewardTexts.rewardCurrency->text);
    EXPECT_GT(first, 0);
    EXPECT_GT(later, first);
    EXPECT_LT(later, reward);
}

}
}
