// The race set-up menu drawn for real (offscreen GL) at two screen sizes: the
// main panel, customization, the showroom with a painted bike, the track list,
// the free race and the settings. One window per size walks every screen.
// LEANLINE_TEST_FRAMES=DIR keeps the frames as PNGs for looking at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "career/Helper.h"
#include "career/MenuManager.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UISystem.h"
#include "support/ScreenPixels.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::test::Rgb;

// Runs once per window size: GetParam().first is the width and GetParam().second the height. The
// world's engine owns the graphics module, so the raw graphics pointer is good only while world
// lives.
class MenuScreenshotTest : public ::testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // The last argument 0 keeps a driver the caller has already chosen. Offscreen is the
        // fallback when DISPLAY is unset or empty.
        if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::RenderSettings::Reset();
        world = std::make_unique<engine::test::TestWorld>();
        RegisterGameComponents();
        engine::Graphics::Settings settings;
        settings.window = engine::WindowSettings::Hidden(GetParam().first, GetParam().second);
        std::string error;
        auto created = engine::Graphics::Create(settings, &error);
        // Skipping in SetUp also skips the test body, so the null graphics pointer is not used
        // there. TearDown still runs.
        if (!created) GTEST_SKIP() << "no GL context can be made here: " << error;
        graphics = world->engine().AddModule(std::move(created));
        // Frame reads the pixels after its steps have finished, so the last picture has to be
        // kept.
        graphics->SetKeepLastFrame(true);
        // The UI reaches the picture through this drawer. Without it the plates and texts checked
        // below would not be in the frames.
        graphics->AddOverlayDrawer(
            [](engine::UIDrawList& list) { engine::ui::UISystem::Get()->BuildInto(list); });
    }
    void TearDown() override {
        // The world goes first, taking the graphics module with it. After that the shared render
        // settings are put back for the next test.
        world.reset();
        engine::RenderSettings::Reset();
    }
    // Steps three frames so that changes made just before the call reach the picture, then reads
    // it back. With the folder variable set, the "main" frame at 1280 wide is saved as
    // menu-1280-main.png. The null error argument means a failed save is not reported.
    engine::Image Frame(const std::string& name) {
        world->StepFrames(3);
        engine::Image image;
        EXPECT_TRUE(graphics->ReadPixels(image));
        if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
            engine::Graphics::SavePNG(
                image,
                std::filesystem::path(folder) /
                    ("menu-" + std::to_string(GetParam().first) + "-" + name + ".png"),
                nullptr);
        return image;
    }
    // Looks only under the Menu object and takes the first match. The check is not fatal, so on a
    // miss the test is marked failed and the caller still gets null.
    static GameObject* Find(const std::string& name) {
        GameObject* found = Helper::FindChild(GameObject::Find("Menu"), name);
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // Pixels of `r` for which `match` holds.
    static int Count(const engine::Image& image, const Rect& r,
                     const std::function<bool(const Rgb&)>& match) {
        int n = 0;
        // Leaves out two pixels on each side, which keeps edges and borders out of the count. Area
        // subtracts the same margin, so the two can be compared.
        for (int y = static_cast<int>(r.yMin()) + 2; y < static_cast<int>(r.yMax()) - 2; ++y)
            for (int x = static_cast<int>(r.xMin()) + 2; x < static_cast<int>(r.xMax()) - 2; ++x)
                if (match(
                        engine::test::PixelAt(image, static_cast<float>(x), static_cast<float>(y))))
                    ++n;
        return n;
    }
    // The number of pixels Count visits for a rectangle on whole pixels: 400 by 100 gives 396 * 96
    // = 38016.
    static int Area(const Rect& r) { return static_cast<int>((r.width - 4) * (r.height - 4)); }
    // A plate: mostly dark, with light text on it.
    static void ExpectPlateWithText(const engine::Image& image, const std::string& name) {
        SCOPED_TRACE(name);
        Rect r = engine::test::ScreenRectOf(Find(name));
        // Stops this helper for a tiny or collapsed plate, for which the limits below would shrink
        // towards zero. The calling test goes on.
        ASSERT_GT(Area(r), 1000);
        // For a plate of 38016 pixels, more than 12672 must be dark, and more than 190 must be
        // light to count as text.
        EXPECT_GT(Count(image, r, [](const Rgb& c) { return c.luma() < 70; }), Area(r) / 3);
        EXPECT_GT(Count(image, r, [](const Rgb& c) { return c.luma() > 170; }), Area(r) / 200)
            << "no text";
    }
    static Rect Screen(const engine::Image& image) {
        return Rect(0, 0, static_cast<float>(image.width), static_cast<float>(image.height));
    }

    std::unique_ptr<engine::test::TestWorld> world;
    engine::Graphics* graphics = nullptr;
};

// Lime paint, lit: clearly more green than red and blue.
bool Lime(const Rgb& c) {
    // The sample (100, 60, 30) just passes, since 100 is above 90, 95 and 90. Greys and whites
    // fail because green must lead red.
    return c.g > 90 && c.g > c.r + 35 && c.g > c.b + 60;
}

// The screens are visited in one run, and each step starts from the state the one before left
// behind, so the order of the calls matters.
TEST_P(MenuScreenshotTest, EveryScreenOfTheMenuDraws) {
    // Stored before the scene loads so the menu finds it. It is checked below with its thousands
    // separator.
    engine::PlayerPrefs::SetInt("Currency", 5000);
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Menu", &error)) << error;
    MenuManager* menu = GameObject::Find("Menu")->GetComponent<MenuManager>();
    ASSERT_NE(menu, nullptr);
    // Pixel counts grow with the area, so limits are multiplied by the square of this. At 720
    // lines it is 2/3, which turns 800 into 355 and 1500 into 666.
    const float scale = static_cast<float>(GetParam().second) / 1080.0f;

    engine::Image main = Frame("main");
    ExpectPlateWithText(main, "Main Panel");
    ExpectPlateWithText(main, "Currency Plate");
    EXPECT_EQ(menu->currencyText->text, "5,000");
    // The bike stands right of the panel, in the factory red.
    Rect right(main.width * 0.5f, 0, main.width * 0.5f, static_cast<float>(main.height));
    EXPECT_GT(Count(main, right, [](const Rgb& c) { return c.r > 120 && c.r > c.g + 70; }),
              static_cast<int>(800 * scale * scale));

    menu->VehicleSelect();
    menu->Customize();
    menu->SelectColor(2);
    menu->SelectRim(1);
    engine::Image customize = Frame("customize");
    ExpectPlateWithText(customize, "Items");
    EXPECT_EQ(menu->cartText->text, "700");
    EXPECT_GT(Count(customize, Screen(customize), Lime), static_cast<int>(1500 * scale * scale))
        << "the preview shows on the bike and the swatch";

    // Buying takes two calls, the purchase and the answer to its prompt. The state check is fatal
    // because the showroom steps below start from there.
    menu->Buy();
    menu->AcceptPrompt();
    ASSERT_EQ(menu->state, MenuRules::State::VehicleSelect);
    engine::Image showroom = Frame("showroom");
    ExpectPlateWithText(showroom, "Stat Bars");
    ExpectPlateWithText(showroom, "Name Plate");
    EXPECT_GT(Count(showroom, Screen(showroom), Lime), static_cast<int>(1500 * scale * scale))
        << "the bought paint is on the bike";

    menu->Back();
    menu->TrackSelect();
    engine::Image tracks = Frame("tracks");
    ExpectPlateWithText(tracks, "Info Plate");
    Rect picture = engine::test::ScreenRectOf(Find("Picture"));
    // The track map: grass green with the grey road.
    EXPECT_GT(Count(tracks, picture, [](const Rgb& c) { return c.g > c.r + 40 && c.g > c.b + 40; }),
              Area(picture) / 3);
    // Road pixels have nearly equal red and green in a middle range. One in a hundred is enough,
    // as the road is a thin line on the grass.
    EXPECT_GT(Count(tracks, picture,
                    [](const Rgb& c) { return std::abs(c.r - c.g) < 12 && c.r > 50 && c.r < 110; }),
              Area(picture) / 100);

    menu->Back();
    menu->SelectFreeMode();
    engine::Image free = Frame("free");
    ExpectPlateWithText(free, "Free Mode Panel");
    // Leaves free mode again before the settings are opened.
    menu->SelectCareerMode();

    menu->Settings();
    engine::Image settings = Frame("settings");
    ExpectPlateWithText(settings, "Settings Panel");
    Rect volume = engine::test::ScreenRectOf(Find("Volume"));
    // More than half of the slider's area must be the bright blue fill, so a nearly empty bar
    // fails.
    EXPECT_GT(Count(settings, volume, [](const Rgb& c) { return c.b > 200 && c.r < 120; }),
              Area(volume) / 2)
        << "the volume slider is full";
}

INSTANTIATE_TEST_SUITE_P(Sizes, MenuScreenshotTest,
                         ::testing::Values(std::pair{1280, 720}, std::pair{1920, 1080}),
                         [](const auto& info) {
                             // Names the runs 1280x720 and 1920x1080. GoogleTest allows only
                             // letters, digits and underscores here, hence the x.
                             return std::to_string(info.param.first) + "x" +
                                    std::to_string(info.param.second);
                         });

}
}
