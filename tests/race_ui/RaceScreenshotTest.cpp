// The Harbour Ring race drawn for real, with its heads-up display and panels:
// the starting grid, the race under way, the pause panel and the results.
// Frames are read back and checked with tolerances; LEANLINE_TEST_FRAMES=DIR
// keeps them as PNGs for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "camera/CameraManager.h"
#include "camera/PlayerCamera.h"
#include "control/PlayerControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/SceneManager.h"
#include "platform/input/KeyCode.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputUISource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInputSource.h"
#include "platform/ui/UISystem.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race_ui/RaceUI.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Each frame advances 0.1 s of game time (five physics steps), so the seconds
// a race needs cost few drawn frames.
constexpr double kFrameSeconds = 0.1;

struct Rgb {
    int r = 0, g = 0, b = 0;
    int luma() const { return (r * 299 + g * 587 + b * 114) / 1000; }
};

// What a screen rectangle holds: how bright on average, how many pixels are
// text-white, how much it varies.
struct Region {
    int pixels = 0;
    double meanLuma = 0;
    int bright = 0;  // text-bright: white, yellow, the player's green
    int dark = 0;    // darker than any sky or lit road
    int minLuma = 255, maxLuma = 0;
};

class RaceScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        if ((!display || !*display) && (!wayland || !*wayland))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::RenderSettings::Reset();
        world = std::make_unique<engine::test::TestWorld>(kFrameSeconds);
        RegisterGameComponents();
        engine::Graphics::Settings settings;
        settings.window.width = kWidth;
        settings.window.height = kHeight;
        settings.window.hidden = true;
        settings.window.vsync = false;
        settings.window.resizable = false;
        std::string error;
        auto created = engine::Graphics::Create(settings, &error);
        if (!created) GTEST_SKIP() << "no GL context can be made here: " << error;
        graphics = world->engine().AddModule(std::move(created));
        graphics->SetKeepLastFrame(true);
        // As the game's window does: the UI is drawn over the cameras.
        graphics->AddOverlayDrawer(
            [](engine::UIDrawList& list) { engine::ui::UISystem::Get()->BuildInto(list); });
        engine::ui::EventSystem::SetDefaultInputSource(input);
        engine::Random::InitState(7);
    }
    void TearDown() override {
        engine::ui::EventSystem::SetDefaultInputSource(nullptr);
        world.reset();
        engine::RenderSettings::Reset();
    }

    // Loads the race; `configure` may change the race manager before it starts.
    void LoadRace(const std::function<void(RaceManager&)>& configure = {}) {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(
            "HarbourRing", &error,
            [&](const std::vector<GameObject*>& roots) {
                for (GameObject* root : roots)
                    for (RaceManager* race : root->GetComponentsInChildren<RaceManager>(true))
                        if (configure) configure(*race);
            }))
            << error;
        ASSERT_NE(RaceManager::instance.get(), nullptr);
        ASSERT_NE(RaceUI::instance.get(), nullptr);
    }
    // A quick start: the countdown begins half a second in.
    void LoadRacingRace() {
        LoadRace([](RaceManager& race) { race.countdownDelay = 0.5f; });
    }
    RaceManager& race() { return *RaceManager::instance; }
    RaceUI& ui() { return *RaceUI::instance; }

    // Waits in frames of up to a quarter second (twelve physics steps each)
    // where no frame is looked at.
    void StepUntil(double gameSeconds) {
        while (engine::Time::time() + 1e-9 < gameSeconds)
            world->Step(std::min(0.25, std::max(0.02, gameSeconds - engine::Time::time())));
    }
    // Runs until the countdown said "GO!" and the texts of the race are up.
    void StepIntoTheRace() {
        for (int i = 0; i < 400 && !race().raceStarted; ++i)
            world->Step();
        ASSERT_TRUE(race().raceStarted);
        StepUntil(engine::Time::time() + 1.5);
    }

    engine::Image Frame(const std::string& name) {
        world->Step();
        engine::Image image;
        EXPECT_TRUE(graphics->ReadPixels(image));
        EXPECT_EQ(image.width, kWidth);
        if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
            engine::Graphics::SavePNG(
                image, std::filesystem::path(folder) / ("race-" + name + ".png"), nullptr);
        return image;
    }

    // An object by its path from a scene root, hidden ones too.
    static GameObject* Object(const std::string& path) {
        size_t slash = path.find('/');
        GameObject* root = GameObject::Find(path.substr(0, slash));
        if (!root || slash == std::string::npos) return root;
        engine::Transform* t = root->transform()->Find(path.substr(slash + 1));
        return t ? t->gameObject() : nullptr;
    }
    // The screen rectangle (pixels, y up) of a UI element by its path.
    static Rect ScreenRect(const std::string& path) {
        GameObject* go = Object(path);
        EXPECT_NE(go, nullptr) << path;
        auto* rt = go ? go->GetComponent<engine::ui::RectTransform>() : nullptr;
        if (!rt) return {};
        Vector2 c[4];
        rt->GetWorldCorners(c);
        return Rect::MinMaxRect(c[0].x, c[0].y, c[2].x, c[2].y);
    }
    static Rgb At(const engine::Image& image, float x, float yUp) {
        int px = std::clamp(static_cast<int>(x), 0, image.width - 1);
        int py = std::clamp(image.height - 1 - static_cast<int>(yUp), 0, image.height - 1);
        const std::uint8_t* p = image.pixel(px, py);
        return {p[0], p[1], p[2]};
    }
    static Region Measure(const engine::Image& image, const Rect& r) {
        Region out;
        double sum = 0;
        for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y)
            for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
                Rgb c = At(image, static_cast<float>(x), static_cast<float>(y));
                int l = c.luma();
                sum += l;
                ++out.pixels;
                if (l > 170) ++out.bright;
                if (l < 70) ++out.dark;
                out.minLuma = std::min(out.minLuma, l);
                out.maxLuma = std::max(out.maxLuma, l);
            }
        if (out.pixels) out.meanLuma = sum / out.pixels;
        return out;
    }
    // A dark plate with white text on it: mostly dark, some white, both clearly.
    static void ExpectPlateWithText(const engine::Image& image, const std::string& path,
                                    int minBright = 40) {
        SCOPED_TRACE(path);
        Region r = Measure(image, ScreenRect(path));
        ASSERT_GT(r.pixels, 100);
        EXPECT_GT(r.dark, r.pixels / 3) << "the backing plate is missing or too light";
        EXPECT_GT(r.bright, minBright) << "no text drawn on the plate";
        EXPECT_GT(r.maxLuma - r.minLuma, 120);
    }
    // Where the drawing camera shows the player's bike (pixels, y up): the
    // screen box of its renderers' bounds.
    static Rect PlayerBikeOnScreen() {
        engine::Camera* camera = nullptr;
        for (engine::Camera* c : engine::Camera::allCameras())
            if (c->enabled() && c->gameObject()->activeInHierarchy()) camera = c;
        EXPECT_NE(camera, nullptr);
        if (!camera) return {};
        GameObject* bike = GameObject::FindWithTag("Player");
        EXPECT_NE(bike, nullptr);
        if (!bike) return {};
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (engine::Renderer* r : bike->GetComponentsInChildren<engine::Renderer>()) {
            if (!r->enabled()) continue;
            engine::Bounds b = r->bounds();
            for (int k = 0; k < 8; ++k) {
                engine::Vector3 corner(k & 1 ? b.max().x : b.min().x, k & 2 ? b.max().y : b.min().y,
                                       k & 4 ? b.max().z : b.min().z);
                engine::Vector3 p = camera->WorldToScreenPoint(corner);
                x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
            }
        }
        return Rect::MinMaxRect(x0, y0, x1, y1);
    }
    // A press and release of the mouse on the middle of a UI element.
    void Click(const std::string& path) {
        Rect r = ScreenRect(path);
        input->SetPointer(-1, r.center(), true);
        world->Step();
        input->SetPointer(-1, r.center(), false);
        world->Step();
        input->RemovePointer(-1);
    }

    std::unique_ptr<engine::test::TestWorld> world;
    engine::Graphics* graphics = nullptr;
    std::shared_ptr<engine::ui::ScriptedUIInput> input =
        std::make_shared<engine::ui::ScriptedUIInput>();
};

const std::string kHud = "RaceHUD";
const std::string kRace = kHud + "/Race Panel";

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
    ExpectPlateWithText(menu, "Menu/Plate", 500);
    Click("Menu/Plate/Race Again Button");
    world->Step();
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
