// The start-up screens drawn for real (offscreen GL): the consent dialog, the
// splash, the main menu and its loading panel part way. LEANLINE_TEST_FRAMES=DIR
// keeps the frames as PNGs for looking at.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/GameComponents.h"
#include "career/GameDataManager.h"
#include "career/Helper.h"
#include "career/MainMenu.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/OffscreenDrawing.h"
#include "support/ScreenPixels.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Rect;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

using engine::test::Rgb;

// The fixture draws scenes offscreen and judges them by counting colours inside the rectangles of
// named objects, so small drawing differences do not fail a test as a comparison of whole images
// would.
class StartupScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Render settings are shared by the process, so they are reset before the world is made
        // and again once it is gone.
        engine::RenderSettings::Reset();
        world = std::make_unique<engine::test::TestWorld>();
        RegisterGameComponents();
        GameDataManager::ResetInstance();
        std::string error;
        graphics = engine::test::AddOffscreenDrawing(*world, kWidth, kHeight, &error);
        // Skipping here leaves out the test body, but TearDown still runs and so must cope with a
        // world that has no drawing.
        if (!graphics) GTEST_SKIP() << "no GL context can be made here: " << error;
    }
    void TearDown() override {
        world.reset();
        GameDataManager::ResetInstance();
        engine::RenderSettings::Reset();
    }
    // Steps one frame before reading the pixels, so the picture is one step later than any state
    // the caller read beforehand.
    engine::Image Frame(const std::string& name) {
        world->Step();
        engine::Image image;
        EXPECT_TRUE(graphics->ReadPixels(image));
        // Without the variable nothing is written. With it, the name "consent" gives
        // startup-consent.png in that folder.
        if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
            engine::Graphics::SavePNG(
                image, std::filesystem::path(folder) / ("startup-" + name + ".png"), nullptr);
        return image;
    }
    static Rect ScreenRect(GameObject* go) {
        EXPECT_NE(go, nullptr);
        return engine::test::ScreenRectOf(go);
    }
    static GameObject* Find(const std::string& root, const std::string& name) {
        return Helper::FindChild(GameObject::Find(root), name);
    }
    static Rgb At(const engine::Image& image, float x, float yUp) {
        return engine::test::PixelAt(image, x, yUp);
    }
    // Pixels of a rectangle near a colour, and pixels much brighter than it (text).
    static void Count(const engine::Image& image, const Rect& r, const Rgb& near, int& matching,
                      int& bright, int& total) {
        // The counts restart on each call, so callers can reuse the variables but must use the old
        // values first.
        matching = bright = total = 0;
        // The inset of two pixels keeps the rectangle's edges out of the counts. A 200 by 60
        // rectangle gives 196 * 56 = 10976 pixels, and one four pixels wide or less gives none.
        for (int y = static_cast<int>(r.yMin()) + 2; y < static_cast<int>(r.yMax()) - 2; ++y)
            for (int x = static_cast<int>(r.xMin()) + 2; x < static_cast<int>(r.xMax()) - 2; ++x) {
                Rgb c = At(image, static_cast<float>(x), static_cast<float>(y));
                ++total;
                // The three channel differences are added up: 13 off in each makes 39 and matches,
                // 14 off in each makes 42 and does not.
                if (std::abs(c.r - near.r) + std::abs(c.g - near.g) + std::abs(c.b - near.b) < 40)
                    ++matching;
                // This is tested apart from the match, so a pixel may count as both. A grey of 201
                // makes 603 and is bright, a grey of 200 is not.
                if (c.r + c.g + c.b > 600) ++bright;
            }
    }
    // A button: mostly its colour, with a white label inside.
    static void ExpectButton(const engine::Image& image, GameObject* button, const Rgb& color) {
        // A failed ASSERT leaves only this helper, so the calling test goes on to its next button.
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(button->name);
        int matching = 0, bright = 0, total = 0;
        Count(image, ScreenRect(button), color, matching, bright, total);
        // A minimum area keeps the shares below meaningful. With 1001 pixels, more than 500 must
        // match and more than 20 must be bright.
        ASSERT_GT(total, 1000);
        EXPECT_GT(matching, total / 2);
        EXPECT_GT(bright, total / 50) << "no label";
    }

    std::unique_ptr<engine::test::TestWorld> world;
    // Set by SetUp and never deleted here. It must not be used once the world has been reset.
    engine::Graphics* graphics = nullptr;
};

// Button colours as authored (0..1 times 255, alpha 0.95 over a dark plate).
const Rgb kGreen{40, 152, 74};
const Rgb kBlue{34, 111, 209};

TEST_F(StartupScreenshotTest, TheConsentDialogShowsItsMessageAndTwoButtons) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Consent"));
    world->StepSeconds(0.3);
    engine::Image image = Frame("consent");
    ExpectButton(image, Find("Consent", "Accept Button"), kGreen);
    ExpectButton(image, Find("Consent", "Privacy Button"), {58, 63, 77});
    int matching = 0, bright = 0, total = 0;
    // The black passed as the colour is only a filler, as the bright pixels alone are judged here.
    Count(image, ScreenRect(Find("Consent", "Message")), {0, 0, 0}, matching, bright, total);
    EXPECT_GT(bright, total / 40) << "the message text is drawn";
}

TEST_F(StartupScreenshotTest, TheSplashShowsTheGameName) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("SplashScreen"));
    // The step inside Frame is the only one taken after loading, so this catches the splash right
    // at its start.
    engine::Image image = Frame("splash");
    int yellow = 0, bright = 0, total = 0;
    Count(image, ScreenRect(Find("Splash", "Title")), {255, 214, 56}, yellow, bright, total);
    EXPECT_GT(yellow, total / 8) << "the yellow title";
    // Rectangles count y upwards, so this is a strip 60 pixels high in the top left corner.
    Rect sky = Rect::MinMaxRect(0, kHeight - 60, 200, kHeight);
    int skyMatching = 0;
    // This call overwrites bright and total, which is why the title is checked first. Of the
    // strip's 10976 counted pixels, more than 9878 must have the sky colour.
    Count(image, sky, {23, 33, 61}, skyMatching, bright, total);
    EXPECT_GT(skyMatching, total * 9 / 10) << "the overlay of the fader stays clear";
}

TEST_F(StartupScreenshotTest, TheMainMenuShowsItsButtonsAndTheCoinBalance) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MainMenu"));
    engine::Image image = Frame("main-menu");
    ExpectButton(image, Find("Main Menu", "Play Button"), kGreen);
    ExpectButton(image, Find("Main Menu", "Rate Button"), kBlue);
    ExpectButton(image, Find("Main Menu", "More Apps Button"), kBlue);
    int gold = 0, bright = 0, total = 0;
    Count(image, ScreenRect(Find("Main Menu", "Coins Text")), {255, 230, 115}, gold, bright, total);
    EXPECT_GT(gold, 50) << "the coin balance";
}

TEST_F(StartupScreenshotTest, TheLoadingPanelShowsTheBarPartWay) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("MainMenu"));
    world->Step();
    // One root object per frame, so the race scene takes many frames to build.
    engine::SceneManager::SetAsyncBuildBudget(0);
    GameObject::Find("Main Menu")->GetComponent<MainMenu>()->PlayBtnClick();
    auto* bar = Find("Main Menu", "Bar")->GetComponent<engine::ui::Image>();
    // Stops at the first frame with the bar at 0.4 or more, or gives up after 2000 frames. The
    // short sleep gives background loading real time to get on.
    for (int i = 0; i < 2000 && bar->fillAmount < 0.4f; ++i) {
        world->Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The fill may jump past 0.4 in one frame. These limits make sure that there is both a filled
    // and an empty part to probe.
    ASSERT_GT(bar->fillAmount, 0.3f);
    ASSERT_LT(bar->fillAmount, 0.9f);
    // Read before Frame takes its extra step, so the bar may be slightly longer in the picture.
    // The probe 0.15 beyond the fill leaves room for that.
    const float fill = bar->fillAmount;
    engine::Image image = Frame("loading");
    Rect r = ScreenRect(Find("Main Menu", "Bar"));
    // Green up to the fill, the bar's dark back after it.
    auto green = [&](float at) {
        // The position is a share of the bar's width, taken at half its height. A fill of 0.4 is
        // probed at 0.05 and 0.32 for green, and at 0.55 and 0.97 for the dark back.
        Rgb c = At(image, r.xMin() + at * r.width, r.center().y);
        return c.g > 120 && c.r < 90;
    };
    EXPECT_TRUE(green(0.05f));
    EXPECT_TRUE(green(fill * 0.8f));
    EXPECT_FALSE(green(std::min(fill + 0.15f, 0.97f)));
    EXPECT_FALSE(green(0.97f));
    // The budget is shared by all scene loading, so the default is restored for later tests.
    engine::SceneManager::SetAsyncBuildBudget(engine::SceneManager::kDefaultBuildBudgetMs);
}

}
}
