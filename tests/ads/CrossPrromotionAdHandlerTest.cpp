// The cross-promotion panel: which app it shows, when, and what its button opens.

#include <gtest/gtest.h>

#include <set>

#include "ads/CrossPrromotionAdHandler.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "support/TestWorld.h"

namespace TarnwickStudio {
namespace {

class CrossPromotionTest : public ::testing::Test {
protected:
    // Returns true so that OpenPage can report success, and records the address instead of opening
    // anything.
    CrossPromotionTest() {
        engine::Application::SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
    }
    // The opener is static and captures this fixture, so it must be cleared before the fixture
    // goes away, or a later call would write into a dead vector.
    ~CrossPromotionTest() override { engine::Application::SetUrlOpener(nullptr); }

    // Builds a panel with two apps and wires its text and button before the first step, so the
    // first display already finds them.
    CrossPrromotionAdHandler* Panel(bool randomShow) {
        engine::GameObject* go = world.Create("Panel");
        auto* panel = go->AddComponent<CrossPrromotionAdHandler>();
        panel->ads = {{"First", {}, "https://store.example/first"},
                      {"Second", {}, "https://store.example/second"}};
        panel->randomShow = randomShow;
        panel->appNameText = world.Create("Name", go)->AddComponent<engine::ui::Text>();
        panel->urlOpenerBtn = button =
            world.Create("Button", go)->AddComponent<engine::ui::Button>();
        return panel;
    }

    engine::test::TestWorld world;
    engine::ui::Button* button = nullptr;
    std::vector<std::string> opened;
};

// The first step displays once. After 2.9 s more nothing has changed, 0.2 s later (3.1 s) the
// second display has come, and 3.0 s after that (6.1 s) the third. The single listener shows that
// redisplaying does not pile up handlers, which would make one press open several pages.
TEST_F(CrossPromotionTest, AFixedAppIsRedisplayedEveryThreeSeconds) {
    CrossPrromotionAdHandler* panel = Panel(false);
    panel->adIndexToShow = 1;
    world.Step();
    EXPECT_EQ(panel->displayCount(), 1);
    EXPECT_EQ(panel->appNameText->text, "Second");
    world.StepSeconds(2.9);
    EXPECT_EQ(panel->displayCount(), 1);
    world.StepSeconds(0.2);
    EXPECT_EQ(panel->displayCount(), 2);
    world.StepSeconds(3.0);
    EXPECT_EQ(panel->displayCount(), 3);
    EXPECT_EQ(panel->appNameText->text, "Second");
    EXPECT_EQ(button->onClick.listenerCount(), 1);
}

// The index is changed after the first press, then 3.1 s pass so that a new display takes it up
// before the second press.
TEST_F(CrossPromotionTest, TheButtonOpensThePageOfTheAppDisplayedLast) {
    CrossPrromotionAdHandler* panel = Panel(false);
    world.Step();
    button->Press();
    panel->adIndexToShow = 1;
    world.StepSeconds(3.1);
    button->Press();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store.example/first",
                                                "https://store.example/second"}));
}

// Forty displays make a false failure very unlikely: with even, independent picks, one app would
// be missing with a chance of about 2 in 2^40.
TEST_F(CrossPromotionTest, RandomDisplaysPickAmongTheApps) {
    CrossPrromotionAdHandler* panel = Panel(true);
    panel->shuffleIntervalInSec = 0.1f;
    std::set<std::string> seen;
    world.Step();
    for (int i = 0; i < 40; ++i) {
        world.StepSeconds(0.1);
        seen.insert(panel->appNameText->text);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"First", "Second"}));
}

TEST_F(CrossPromotionTest, OnlyHttpAndHttpsPagesAreOpened) {
    for (const char* url : {"javascript:alert(1)", "market://details?id=x", "file:///etc/passwd",
                            "no scheme", "httpx://a"})
        EXPECT_FALSE(CrossPrromotionAdHandler::OpenPage(url)) << url;
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(CrossPrromotionAdHandler::OpenPage("HTTP://store.example/x"));
    EXPECT_EQ(opened.size(), 1u);
}

}
}
