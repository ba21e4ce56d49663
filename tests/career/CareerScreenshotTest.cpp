// The career screens drawn for real (offscreen GL): the bike selection with a
// bike owned and one locked with its price, the level grid with locked levels,
// and the level-complete screen counting its coins. LEANLINE_TEST_FRAMES=DIR
// keeps the frames as PNGs for looking at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "career/GameDataManager.h"
#include "career/GameManager.h"
#include "career/GameplayController.h"
#include "career/Helper.h"
#include "career/PlayerSelection.h"
#include "platform/core/Time.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Image.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "support/OffscreenDrawing.h"
#include "support/ScreenPixels.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::Rect;
using engine::test::Rgb;

// Draws the career screens into a 1280 by 720 offscreen target and judges them by counting
// coloured pixels inside the rectangles of named objects. SetUp makes the world and the drawing, a
// test then loads a scene or prefab, Frame steps once and reads the image back, and Find and Count
// turn an object's area into a Census. The limits are shares of the area or low counts, so the
// tests do not depend on exact pixels.
class CareerScreenshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::RenderSettings::Reset();
        world = std::make_unique<engine::test::TestWorld>();
        RegisterGameComponents();
        GameDataManager::ResetInstance();
        // With this flag off the gameplay part runs no level flow, which the level-complete screen
        // needs.
        GameManager::Instance().careerLevelChosen = true;
        std::string error;
        graphics = engine::test::AddOffscreenDrawing(*world, 1280, 720, &error);
        // A skip here keeps the test body from running, so Frame may use graphics without a null
        // check; TearDown still runs.
        if (!graphics) GTEST_SKIP() << "no GL context can be made here: " << error;
    }
    void TearDown() override {
        GameManager::Instance().careerLevelChosen = false;
        world.reset();
        GameDataManager::ResetInstance();
        engine::RenderSettings::Reset();
        engine::Time::SetTimeScale(1.0f);
    }
    // The step comes first so that changes made since the last frame are in the picture. A failed
    // read marks the test as failed but still returns the image.
    engine::Image Frame(const std::string& name) {
        world->Step();
        engine::Image image;
        EXPECT_TRUE(graphics->ReadPixels(image));
        if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
            engine::Graphics::SavePNG(
                image, std::filesystem::path(folder) / ("career-" + name + ".png"), nullptr);
        return image;
    }
    static GameObject* Find(const std::string& root, const std::string& name) {
        GameObject* top = GameObject::Find(root);
        return top ? Helper::FindChild(top, name) : nullptr;
    }
    // Of the pixels inside `go`'s rectangle: how many `match`, and how many are
    // bright (text).
    struct Census {
        // The two counts are independent, so one pixel can raise both. The total covers only the
        // pixels looked at, after the inset in Count.
        int near = 0, bright = 0, total = 0;
    };
    // A missing object is reported as a failure and gives an all-zero census, which the strict
    // comparisons in the tests then fail as well.
    template <class Match>
    static Census Count(const engine::Image& image, GameObject* go, Match match) {
        Census c;
        EXPECT_NE(go, nullptr);
        if (!go) return c;
        const Rect r = engine::test::ScreenRectOf(go);
        // Two pixels are left off at each edge to keep borders out: a rectangle from 10 to 110 is
        // read from 12 to 107.
        for (int y = static_cast<int>(r.yMin()) + 2; y < static_cast<int>(r.yMax()) - 2; ++y)
            for (int x = static_cast<int>(r.xMin()) + 2; x < static_cast<int>(r.xMax()) - 2; ++x) {
                Rgb p = engine::test::PixelAt(image, static_cast<float>(x), static_cast<float>(y));
                ++c.total;
                if (match(p)) ++c.near;
                if (p.r + p.g + p.b > 600) ++c.bright;
            }
        return c;
    }

    std::unique_ptr<engine::test::TestWorld> world;
    engine::Graphics* graphics = nullptr;
};

// Button colours, as hues: the selected button is drawn brighter than the others.
bool Green(const Rgb& p) {
    // Channel differences are compared, not levels: (40, 160, 60) passes, while (120, 170, 60)
    // fails because 170 is not above 180.
    return p.g > p.r + 60 && p.g > p.b + 40;
}
bool Orange(const Rgb& p) {
    return p.r > 150 && p.g > 80 && p.g < p.r - 40 && p.b < 80;
}
bool Blue(const Rgb& p) {
    return p.b > p.r + 80 && p.b > p.g + 30;
}
bool Gold(const Rgb& p) {
    // The limit on blue keeps white text from counting as gold.
    return p.r > 200 && p.g > 170 && p.b < 150;
}
bool DarkRed(const Rgb& p) {
    return p.r > 110 && p.g < 60 && p.b < 60;
}

TEST_F(CareerScreenshotTest, TheBikeSelectionShowsAnOwnedBikeWithPlayAndALockedOneWithItsPrice) {
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("PlayerSelection"));
    world->Step();
    engine::Image owned = Frame("bike-owned");
    Census play = Count(owned, Find("Bike Selection", "Play Button"), Green);
    // Over half must be green, which leaves room for the lettering; of 10000 pixels that is more
    // than 5000 green and, below, more than 200 bright.
    EXPECT_GT(play.near, play.total / 2);
    EXPECT_GT(play.bright, play.total / 50) << "PLAY";
    // The sport bike's red paint, left of the panel.
    int red = 0;
    // Every second pixel each way gives 225 rows of 350 samples, 78750 in all, of which more than
    // 200 must be red.
    for (int y = 150; y < 600; y += 2)
        for (int x = 100; x < 800; x += 2) {
            Rgb p = engine::test::PixelAt(owned, static_cast<float>(x), static_cast<float>(y));
            if (p.r > 120 && p.g < 60 && p.b < 60) ++red;
        }
    EXPECT_GT(red, 200) << "the bike on its display spot";
    Census speed = Count(owned, Find("Bike Selection", "Speed"), Green);
    EXPECT_GT(speed.near, 100) << "the speed bar is filled";

    // Moves to the locked bike by a direct call; the button itself is pressed in CareerRunTest.
    GameObject::Find("Bike Selection")->GetComponent<PlayerSelection>()->NextPlayer();
    engine::Image locked = Frame("bike-locked");
    Census buy = Count(locked, Find("Bike Selection", "Buy Button"), Orange);
    EXPECT_GT(buy.near, buy.total / 2);
    Census price = Count(locked, Find("Bike Selection", "Price"), Gold);
    EXPECT_GT(price.near, 30) << "the price";
    // The pixel count shows only that something gold is drawn, so the number itself is read from
    // the text.
    EXPECT_EQ(Find("Bike Selection", "Price")->GetComponent<engine::ui::Text>()->text, "100");
    EXPECT_GT(Count(locked, Find("Bike Selection", "Locked Indicator"), DarkRed).near, 300);
}

TEST_F(CareerScreenshotTest, TheLevelGridNumbersTheOpenLevelsAndLocksTheRest) {
    // Set before the scene loads, so the grid finds three open levels from its first frame.
    GameDataManager::Instance().gameData.unlockedLevels = 3;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("LevelSelection"));
    world->Step();
    engine::Image image = Frame("level-grid");
    for (int level = 1; level <= 12; ++level) {
        SCOPED_TRACE(level);
        Census c = Count(image, Find("Level Selection", "Level " + std::to_string(level)), Blue);
        // For 6000 pixels, an open level needs more than 2000 blue and 100 bright, a locked one
        // fewer than 300 blue; the wide gap keeps the two cases apart.
        if (level <= 3) {
            EXPECT_GT(c.near, c.total / 3) << "open";
            EXPECT_GT(c.bright, c.total / 60) << "its number";
        } else {
            EXPECT_LT(c.near, c.total / 20) << "covered by its lock";
        }
    }
}

TEST_F(CareerScreenshotTest, TheLevelCompleteScreenShowsTheCoinsWon) {
    GameObject* cameraObject = world->Create("Camera");
    cameraObject->AddComponent<engine::Camera>();
    auto prefab = engine::Assets::Load<engine::Prefab>("Gameplay");
    ASSERT_TRUE(prefab);
    GameObject* root = engine::Instantiate(engine::AssetRef<engine::Prefab>(prefab));
    auto* level = root->GetComponent<GameplayController>();
    // The controller's Start has to run before the level can be completed.
    world->Step();
    level->LevelComplete(0.0f);
    world->StepSeconds(2.5);  // the counter runs on real time
    engine::Image image = Frame("level-complete");
    GameObject* coins = Helper::FindChild(root, "Coins Earned");
    // No track is selected, so level 0 is the one played. A counter still running would show a
    // smaller number and fail here.
    EXPECT_EQ(coins->GetComponent<engine::ui::Text>()->text,
              std::to_string(level->levels[0].coinsReward));
    EXPECT_GT(Count(image, coins, Gold).near, 80) << "the coins";
    Census title = Count(image, Helper::FindChild(root, "Title"), Gold);
    EXPECT_GT(title.near, 150) << "LEVEL COMPLETE";
    Census next = Count(image, Helper::FindChild(root, "Next"), Green);
    EXPECT_GT(next.near, next.total / 2);
}

}
}
