#pragma once

// A hidden 1280 x 720 GL window over a test world with 0.1 s frames, the UI
// drawn over the cameras and a scripted pointer: the race scene drawn for
// real, read back and measured with tolerances. LEANLINE_TEST_FRAMES=DIR keeps
// the frames as PNGs for looking at.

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
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputUISource.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInputSource.h"
#include "platform/ui/UISystem.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"
#include "race_ui/RaceUI.h"
#include "support/OffscreenDrawing.h"
#include "support/ScreenPixels.h"
#include "support/TestWorld.h"

namespace leanline::test {

using engine::GameObject;
using engine::Rect;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// Each frame advances 0.1 s of game time (five physics steps), so the seconds
// a race needs cost few drawn frames.
constexpr double kFrameSeconds = 0.1;

using engine::test::Rgb;

// What a screen rectangle holds: how bright on average, how many pixels are
// text-white, how much it varies.
struct Region {
    int pixels = 0;
    double meanLuma = 0;
    int bright = 0;  // text-bright: white, yellow, the player's green
    int dark = 0;    // darker than any sky or lit road
    int minLuma = 255, maxLuma = 0;
};

class RaceScreenshotFixture : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RenderSettings::Reset();
        world = std::make_unique<engine::test::TestWorld>(kFrameSeconds);
        RegisterGameComponents();
        std::string error;
        // As the game's window does: the UI is drawn over the cameras.
        graphics = engine::test::AddOffscreenDrawing(*world, kWidth, kHeight, &error);
        if (!graphics) GTEST_SKIP() << "no GL context can be made here: " << error;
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
        return engine::test::ScreenRectOf(go);
    }
    static Rgb At(const engine::Image& image, float x, float yUp) {
        return engine::test::PixelAt(image, x, yUp);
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
        // The camera that draws the screen (not the map's or a mirror's).
        for (engine::Camera* c : engine::Camera::allCameras())
            if (c->enabled() && c->gameObject()->activeInHierarchy() && !c->targetTexture &&
                c->gameObject()->CompareTag("MainCamera"))
                camera = c;
        EXPECT_NE(camera, nullptr);
        if (!camera) return {};
        GameObject* bike = GameObject::FindWithTag("Player");
        EXPECT_NE(bike, nullptr);
        if (!bike) return {};
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        auto take = [&](const engine::Vector3& world) {
            engine::Vector3 p = camera->WorldToScreenPoint(world);
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        };
        for (engine::Renderer* r : bike->GetComponentsInChildren<engine::Renderer>()) {
            if (!r->enabled()) continue;
            // The rider's bounds are widened for any pose; its posed vertices
            // say where it really is.
            if (auto* skinned = dynamic_cast<engine::SkinnedMeshRenderer*>(r)) {
                for (const engine::Vector3& v : skinned->BakeWorldVertices())
                    take(v);
                continue;
            }
            engine::Bounds b = r->bounds();
            for (int k = 0; k < 8; ++k) {
                engine::Vector3 corner(k & 1 ? b.max().x : b.min().x, k & 2 ? b.max().y : b.min().y,
                                       k & 4 ? b.max().z : b.min().z);
                take(corner);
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

inline const std::string kHud = "RaceHUD";
inline const std::string kRace = kHud + "/Race Panel";

}
