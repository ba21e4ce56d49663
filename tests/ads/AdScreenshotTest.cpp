// The desktop ad networks drawn for real over a game scene: a banner strip,
// an interstitial, the rewarded video panel and the cross-promotion panel.
// Frames are read back and checked with tolerances; LEANLINE_TEST_FRAMES=DIR
// keeps them as PNGs for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/DesktopAdSettings.h"
#include "platform/services/DesktopKestrelAdsSdk.h"
#include "platform/services/DesktopPloverAdsSdk.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInputSource.h"
#include "platform/ui/UISystem.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Renders game scenes with the desktop ad SDKs into a hidden window, reads the frames back and
// looks for the ads by colour. A test loads a scene, drives an SDK, steps the world until the ad
// is up, then takes a Frame and examines it with At and Count, while Click feeds the scripted
// pointer. The fixture replaces process-wide settings and the default input source, and TearDown
// puts them back. Without a GL context the tests are skipped, not failed.
constexpr int kWidth = 640;
constexpr int kHeight = 360;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Each channel is compared on its own and the limits are included: red 217 with a tolerance of 10
// accepts 207 to 227.
bool Near(Rgb c, Rgb want, int tolerance) {
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
           std::abs(c.b - want.b) <= tolerance;
}

class AdScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // With neither display variable set, or both empty, SDL is told to render offscreen. The
        // last argument of 0 keeps a driver the user has already chosen.
        if ((!display || !*display) && (!wayland || !*wayland))
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RenderSettings::Reset();
        // Kept before the next line overwrites the shared settings, so TearDown can restore them
        // for later tests.
        saved_ = DesktopAdSettings::current();
        DesktopAdSettings::current() = {0.1f, 0.0f, 1.0f};
        world = std::make_unique<test::TestWorld>(0.05);
        leanline::RegisterGameComponents();
        Graphics::Settings settings;
        settings.window.width = kWidth;
        settings.window.height = kHeight;
        settings.window.hidden = true;
        settings.window.vsync = false;
        settings.window.resizable = false;
        std::string error;
        auto created = Graphics::Create(settings, &error);
        // Skipping in SetUp keeps the test body from running, but TearDown still runs, so it must
        // not rely on graphics being set.
        if (!created) GTEST_SKIP() << "no GL context can be made here: " << error;
        // The engine takes ownership here. The raw pointer stays usable only as long as the world
        // lives.
        graphics = world->engine().AddModule(std::move(created));
        // Frame reads pixels after the step has finished, so the drawn frame has to be kept until
        // then.
        graphics->SetKeepLastFrame(true);
        // The UI is drawn as an overlay over the scene. The system is looked up at draw time, so
        // no pointer to it is held here.
        graphics->AddOverlayDrawer([](UIDrawList& list) { ui::UISystem::Get()->BuildInto(list); });
        ui::EventSystem::SetDefaultInputSource(input);
    }
    void TearDown() override {
        // The default source is static and would otherwise carry this test's pointer into the next
        // one.
        ui::EventSystem::SetDefaultInputSource(nullptr);
        world.reset();
        RenderSettings::Reset();
        DesktopAdSettings::current() = saved_;
    }
    void Load(const std::string& scene) {
        std::string error;
        ASSERT_TRUE(SceneManager::LoadSceneNow(scene, &error)) << error;
        world->Step();
    }
    // Taking a frame also steps the world once, so it moves time on for running ads. The check is
    // an EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
    Image Frame(const std::string& name) {
        world->Step();
        Image image;
        EXPECT_TRUE(graphics->ReadPixels(image));
        if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
            Graphics::SavePNG(image, std::filesystem::path(folder) / ("ads-" + name + ".png"),
                              nullptr);
        return image;
    }
    // Pixels from the bottom left, y up.
    static Rgb At(const Image& image, int x, int yUp) {
        // Image rows run from the top down, so the height is flipped: in a frame 360 high, yUp 3
        // is row 356.
        const std::uint8_t* p = image.pixel(x, image.height - 1 - yUp);
        return {p[0], p[1], p[2]};
    }
    // The right and top bounds are excluded, so 160, 0 to 480, 50 covers exactly 320 × 50 pixels.
    static int Count(const Image& image, int x0, int y0, int x1, int y1, Rgb want, int tolerance) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Near(At(image, x, y), want, tolerance)) ++n;
        return n;
    }
    // Press and release fall in separate steps, so the UI sees the button go down and then up. The
    // coordinates are those of At, so a point checked for colour can be clicked as it is.
    void Click(int x, int yUp) {
        input->SetPointer(-1, Vector2(static_cast<float>(x), static_cast<float>(yUp)), true);
        world->Step();
        input->SetPointer(-1, Vector2(static_cast<float>(x), static_cast<float>(yUp)), false);
        world->Step();
    }

    std::unique_ptr<test::TestWorld> world;
    Graphics* graphics = nullptr;
    std::shared_ptr<ui::ScriptedUIInput> input = std::make_shared<ui::ScriptedUIInput>();

    static constexpr Rgb kBannerYellow{242, 196, 51};
    static constexpr Rgb kPanelDark{15, 18, 26};
    static constexpr Rgb kCloseRed{217, 56, 51};

private:
    DesktopAdSettings saved_;
};

TEST_F(AdScreenshotTest, ABannerIsAStripAtTheBottomOverTheMenu) {
    Load("Menu");
    // Taken before the ad exists, to prove at the end that the yellow is not the menu's own.
    Image before = Frame("menu");
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    int banner =
        sdk->Create(PloverAdKind::Banner, "unit", PloverAdSize::Banner, PloverAdPosition::Bottom);
    // A banner needs no Show call here: it appears once its load has finished during the next
    // step.
    sdk->Load(banner);
    world->Step(0.15);
    Image frame = Frame("banner");
    // 320 × 50 pixels, centred on the bottom edge; the label leaves most of it yellow.
    EXPECT_GT(Count(frame, 160, 0, 480, 50, kBannerYellow, 12), 320 * 50 / 2);
    // Probes around the strip, which spans x 160 to 480 and y 0 to 50: one just inside the corner,
    // one to the left of it, one above it. The outside probes use the wider tolerance, so even a
    // rough yellow there fails.
    EXPECT_TRUE(Near(At(frame, 165, 3), kBannerYellow, 12));
    EXPECT_FALSE(Near(At(frame, 150, 25), kBannerYellow, 40));
    EXPECT_FALSE(Near(At(frame, 320, 60), kBannerYellow, 40));
    EXPECT_EQ(Count(before, 160, 0, 480, 50, kBannerYellow, 12), 0);
}

TEST_F(AdScreenshotTest, AnInterstitialCoversTheScreenUntilItsCloseButtonIsClicked) {
    Load("Menu");
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    int ad = sdk->Create(PloverAdKind::Interstitial, "unit");
    bool closed = false;
    // The handlers go by position; the third is the one called on closing.
    sdk->SetHandlers(ad, {nullptr, nullptr, [&] { closed = true; }, nullptr});
    sdk->Load(ad);
    world->Step(0.15);
    sdk->Show(ad);
    Image frame = Frame("interstitial");
    // Dark all over, the menu's title gone, the red close button top right.
    EXPECT_GT(Count(frame, 0, 0, kWidth, kHeight, kPanelDark, 8), kWidth * kHeight * 8 / 10);
    EXPECT_TRUE(Near(At(frame, kWidth - 40, kHeight - 30), kCloseRed, 10));
    EXPECT_GT(Count(frame, 0, 150, kWidth, 270, {255, 255, 255}, 40), 200);  // the title text
    Click(kWidth - 40, kHeight - 30);
    EXPECT_TRUE(closed);
    Image after = Frame("interstitial-closed");
    // The menu may have dark pixels of its own, so the limit is half the screen, 115200 pixels,
    // and not zero. The open ad had to cover 184320.
    EXPECT_LT(Count(after, 0, 0, kWidth, kHeight, kPanelDark, 8), kWidth * kHeight / 2);
}

TEST_F(AdScreenshotTest, TheRewardedPanelCountsDownThenOffersClose) {
    Load("Menu");
    KestrelAdsSdk* sdk = KestrelAdsSdk::Get();
    sdk->Initialize("4000001", true, true, {});
    // Initialising and loading each need time to finish, so each gets its own step before the next
    // call.
    world->Step(0.15);
    sdk->Load("Rewarded_Android");
    world->Step(0.15);
    ASSERT_TRUE(sdk->IsReady("Rewarded_Android"));
    // Starts as Unknown, so Completed can only have come from the listener.
    KestrelShowCompletionState end = KestrelShowCompletionState::Unknown;
    KestrelShowListener listener;
    listener.complete = [&](const std::string&, KestrelShowCompletionState s) { end = s; };
    sdk->Show("Rewarded_Android", listener);
    auto* desktop = static_cast<DesktopKestrelAdsSdk*>(sdk);
    // Looks the panel up afresh on each call, since it may not exist, and returns "(none)" then,
    // which matches neither label.
    auto buttonText = [&] {
        GameObject* panel = desktop->presenter().panelObject();
        Transform* t = panel ? panel->transform()->Find("Panel/Close Button/Text") : nullptr;
        return t ? t->gameObject()->GetComponent<ui::Text>()->text : std::string("(none)");
    };
    Image counting = Frame("rewarded-counting");
    EXPECT_EQ(buttonText(), "Skip");
    // The yellow countdown line below the title.
    int yellow = Count(counting, 0, 100, kWidth, 180, kBannerYellow, 40);
    EXPECT_GT(yellow, 100);
    EXPECT_TRUE(Near(At(counting, kWidth - 40, kHeight - 30), kCloseRed, 10));
    // Together 1.1 of game time, enough to end the countdown and turn the button from Skip into
    // Close.
    world->Step(0.5);
    world->Step(0.6);
    Image earned = Frame("rewarded-earned");
    EXPECT_EQ(buttonText(), "Close");
    EXPECT_GT(Count(earned, 0, 100, kWidth, 180, kBannerYellow, 40), 100);
    GameObject* panel = desktop->presenter().panelObject();
    ASSERT_NE(panel, nullptr);
    Click(kWidth - 40, kHeight - 30);
    world->Step();
    // Closing after the countdown counts as Completed.
    EXPECT_EQ(end, KestrelShowCompletionState::Completed);
    EXPECT_FALSE(desktop->presenter().panelShown());
}

TEST_F(AdScreenshotTest, TheCrossPromotionPanelShowsAnAppWithItsIconAndButton) {
    Load("AdDemo");
    Image frame = Frame("cross-promotion");
    GameObject* panel =
        GameObject::Find("Ad Demo")->transform()->Find("Cross Promotion")->gameObject();
    Vector2 c[4];
    panel->GetComponent<ui::RectTransform>()->GetWorldCorners(c);
    // Corner 0 is the lower left and corner 2 the upper right. They are used directly as frame
    // pixels, with y up as Count expects.
    int x0 = static_cast<int>(c[0].x), y0 = static_cast<int>(c[0].y);
    int x1 = static_cast<int>(c[2].x), y1 = static_cast<int>(c[2].y);
    // Stops here if the panel has collapsed, since the shares of its area below would then mean
    // nothing.
    ASSERT_GT(x1 - x0, 100);
    int area = (x1 - x0) * (y1 - y0);
    // The large parts are measured as shares of the panel's area, so the test does not depend on
    // its exact size.
    EXPECT_GT(Count(frame, x0, y0, x1, y1, {26, 31, 46}, 10), area / 4);    // the plate
    EXPECT_GT(Count(frame, x0, y0, x1, y1, {51, 158, 77}, 12), area / 20);  // the button
    EXPECT_GT(Count(frame, x0, y0, x1, y1, {255, 255, 255}, 40), 100);      // name and caption
    // The icon (a texture) varies; the left part of the plate is not one colour.
    int iconBright = Count(frame, x0 + 8, y0 + 8, x0 + (x1 - x0) / 3, y1 - 8, {230, 230, 230}, 40);
    int iconDark = Count(frame, x0 + 8, y0 + 8, x0 + (x1 - x0) / 3, y1 - 8, {50, 50, 50}, 40);
    // A bright pixel needs at least 190 in each channel, which the plate's 26, 31, 46 cannot
    // reach, so these pixels belong to something drawn on it.
    EXPECT_GT(iconBright, 50);
    EXPECT_GT(iconDark, 50);
}

}
}
