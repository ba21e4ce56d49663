// The start-up chain as the player meets it: consent, splash, main menu.

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "app/GameComponents.h"
#include "career/Consent.h"
#include "career/GameDataManager.h"
#include "career/Helper.h"
#include "career/LinkSettings.h"
#include "career/StartupAds.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Graphics.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::SceneManager;

// The fixture swaps the ad and address hooks for recorders, so each test can compare what was
// asked for, and in which order, without showing or opening anything.
class StartupScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        engine::InputSystem::Get();
        GameDataManager::ResetInstance();
        // These hooks outlive a single test and capture this fixture, so TearDown has to set them
        // back to null before the fixture is destroyed.
        StartupAds::showInterstitial = [this](int index) { interstitials.push_back(index); };
        StartupAds::showBanner = [this](int index) { banners.push_back(index); };
        // Returning true reports each address as opened, so a false result from code that uses the
        // opener has to come from a check made before it.
        engine::Application::SetUrlOpener([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
    }
    void TearDown() override {
        // The exit dialog test leaves Escape held down, and this release keeps the key from
        // reaching the next test.
        engine::ScriptedInput::ReleaseAll();
        StartupAds::showInterstitial = nullptr;
        StartupAds::showBanner = nullptr;
        engine::Application::SetUrlOpener(nullptr);
        GameDataManager::ResetInstance();
    }
    // Steps until the active scene is `name`; the seconds it took. Frames also
    // take a little real time, as background loading reads files on a thread.
    double StepUntilScene(const std::string& name, double limitSeconds) {
        // Unscaled time keeps the measurement independent of the time scale that a test sets. If
        // the scene never comes, the result is at least limitSeconds, so callers notice a timeout
        // through their upper bound.
        double start = engine::Time::unscaledTime();
        while (SceneManager::GetActiveScene().name != name &&
               engine::Time::unscaledTime() - start < limitSeconds) {
            world.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return engine::Time::unscaledTime() - start;
    }

    // Members are destroyed in reverse order, so the vectors below go before the world does. The
    // hooks that write to them must already be cleared by then.
    engine::test::TestWorld world;
    std::vector<int> interstitials, banners;
    std::vector<std::string> opened;
};

TEST_F(StartupScreensTest, ConsentIsAskedOnceAndRememberedForTheNextStart) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Consent"));
    GameObject* dialog = GameObject::Find("Consent")->GetComponent<Consent>()->consentDialog.get();
    ASSERT_NE(dialog, nullptr);
    // Half a second is well past the 0.1 s after which a remembered consent moves on, so still
    // being on this scene shows that it waits for an answer.
    world.StepSeconds(0.5);
    EXPECT_TRUE(dialog->activeSelf()) << "a first start asks";
    EXPECT_EQ(SceneManager::GetActiveScene().name, "Consent");

    Consent* consent = GameObject::Find("Consent")->GetComponent<Consent>();
    consent->OpenPrivacyLink();
    EXPECT_EQ(opened, std::vector<std::string>{LinkSettings::Load().privacyPolicyUrl});
    consent->GiveConsent(true);
    consent->LoadNextScene();
    world.Step();
    EXPECT_EQ(SceneManager::GetActiveScene().name, "SplashScreen");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CONSENT_GIVEN"), 1);

    // The next start passes through to the splash screen after 0.1 s.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Consent"));
    // The answer stored above is still in the preferences, so nothing is pressed this time. The
    // tolerance accepts 0.079 to 0.121 s.
    EXPECT_NEAR(StepUntilScene("SplashScreen", 2.0), 0.1, 0.021);
}

TEST_F(StartupScreensTest, TheSplashLoadsTheMainMenuAfterTwoSeconds) {
    // The chain starts with a slowed clock, so the later check for a scale of 1 passes only if one
    // of the scenes sets it back.
    engine::Time::SetTimeScale(0.5f);
    ASSERT_TRUE(SceneManager::LoadSceneNow("SplashScreen"));
    // A timeout would return 5 s or more and fail the upper limit below, so no separate check of
    // the scene name is needed.
    double took = StepUntilScene("MainMenu", 5.0);
    EXPECT_GT(took, 2.0);
    EXPECT_LT(took, 2.5) << "loading in the background takes a few frames only";
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    // Comparing the whole list proves that there was exactly one banner request, with index 0,
    // across both scenes.
    EXPECT_EQ(banners, std::vector<int>{0});
}

TEST_F(StartupScreensTest, TheSplashAppliesTheStoredGraphicsQuality) {
    // The drawing module follows the level (headless here).
    world.engine().AddModule(engine::Graphics::CreateNull(320, 240));
    // The level has to be stored before the scene loads, because the splash reads it while
    // starting.
    engine::PlayerPrefs::SetInt("GraphicLevel", 0);
    ASSERT_TRUE(SceneManager::LoadSceneNow("SplashScreen"));
    world.Step();
    EXPECT_EQ(engine::QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(engine::RenderSettings::antiAliasing, 1) << "Low draws without multisampling";
    // Both settings are shared by the whole process, so they are put back for the tests that
    // follow.
    engine::QualitySettings::Reset();
    engine::RenderSettings::Reset();
}

TEST_F(StartupScreensTest, HoldingBackOpensOneExitDialogAndAsksForOneInterstitial) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu"));
    world.Step();
    // This fixes the count before the key goes down, so the 2 expected at the end means exactly
    // one more request.
    ASSERT_EQ(interstitials.size(), 1u) << "the menu asks for one as it opens";
    GameObject* dialog = Helper::FindChild(GameObject::Find("Main Menu"), "Exit Dialog");
    ASSERT_NE(dialog, nullptr);
    ASSERT_FALSE(dialog->activeSelf());
    // The key stays down for the whole two seconds. Reacting to every frame in which it is held,
    // rather than to the press, would ask for many interstitials.
    engine::ScriptedInput::PressKey(engine::KeyCode::Escape);
    world.StepSeconds(2.0);
    EXPECT_TRUE(dialog->activeSelf());
    EXPECT_EQ(interstitials.size(), 2u);
}

TEST_F(StartupScreensTest, TheMainMenuShowsTheCareerCoinsAndFindsADamagedRecord) {
    std::filesystem::path file = world.dataFolder() / "GameData.json";
    // The closing brace is missing, so the record cannot be parsed. Its 12345 must not appear; the
    // menu has to show the 2500 from the .bak file.
    ASSERT_TRUE(engine::WriteFileAtomically(file, "{\"coins\": 12345"));
    ASSERT_TRUE(
        engine::WriteFileAtomically(world.dataFolder() / "GameData.json.bak", "{\"coins\": 2500}"));
    ASSERT_TRUE(SceneManager::LoadSceneNow("MainMenu"));
    world.Step();
    EXPECT_EQ(
        GameObject::Find("Main Menu/Coins/Coins Text")->GetComponent<engine::ui::Text>()->text,
        "2,500");
    EXPECT_TRUE(world.log().ContainsSubstring("loaded the last good copy"));
}

TEST_F(StartupScreensTest, OnlyWebAddressesAreOpened) {
    const char* refused[] = {
        "file:///etc/passwd", "javascript:alert(1)", "market://details?id=x", "", "https ://x",
        "$(reboot)"};
    for (const char* url : refused)
        EXPECT_FALSE(LinkSettings::OpenWebAddress(url)) << url;
    // The engine refuses spaces and control characters in any address.
    EXPECT_FALSE(LinkSettings::OpenWebAddress("https://leanline.example/a b;c"));
    EXPECT_TRUE(LinkSettings::OpenWebAddress("http://leanline.example/"));
    // Only the accepted address reached the opener, so the others were refused before it was
    // called, not merely reported as failed.
    EXPECT_EQ(opened, std::vector<std::string>{"http://leanline.example/"});
}

}
}
