// The ad test screen as the scene file builds it, over scripted networks.

#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/Demo.h"
#include "app/GameComponents.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/Button.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

namespace TarnwickStudio::test {
namespace {

using engine::GameObject;

// Loads the ad test screen and drives it as a user would, through its input field, dropdown and
// buttons, then checks what the scripted SDKs recorded and what was logged. SetUp has a fixed
// order: the components are registered, the scene is loaded and given time to initialise, and only
// then are the SDKs completed and their ads marked as ready. Each test therefore starts with three
// networks able to show an ad.
class AdDemoSceneTest : public ::testing::Test {
protected:
    engine::test::TestWorld world;
    ScriptedAdNetworks networks{world.engine()};
    engine::ScriptedPloverAdsSdk* plover = networks.plover;
    engine::ScriptedKestrelAdsSdk* kestrel = networks.kestrel;
    engine::ScriptedHeronAdsSdk* heron = networks.heron;

    void SetUp() override {
        // Must come before the load, since scene files refer to components by their registered
        // names.
        leanline::RegisterGameComponents();
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("AdDemo", &error)) << error;
        world.Step();
        world.StepSeconds(0.3);  // every network initialised
        ASSERT_NE(TarnwickAds::Instance, nullptr);
        ASSERT_EQ(TarnwickAds::Instance->adNetworks.size(), 3u);
        // Every network has its ads loaded.
        plover->CompleteInitialization();
        // Latest finds the ad the adapter has already requested, so this can only follow the
        // initialisation that makes the requests.
        plover->FinishLoad(plover->Latest(engine::PloverAdKind::Interstitial));
        plover->FinishLoad(plover->Latest(engine::PloverAdKind::Rewarded));
        kestrel->CompleteInitialization();
        kestrel->SetReady("Interstitial_Android", true);
        kestrel->SetReady("Rewarded_Android", true);
        heron->interstitialReady = true;
    }
    template <class T>
    T* Find(const std::string& path) {
        // Paths are relative to the screen's root object. A missing object gives null, as a
        // missing component would.
        GameObject* go = world.world().FindGameObject("Ad Demo/" + path);
        return go ? go->GetComponent<T>() : nullptr;
    }
    void Press(const std::string& button) { Find<engine::ui::Button>(button)->Press(); }
};

TEST_F(AdDemoSceneTest, TheSecondDropDownEntryTurnsTheLayerToRoundRobin) {
    Find<engine::ui::InputField>("Scene Index Input")->text = "3";
    auto* dropdown = Find<engine::ui::Dropdown>("Mechanism Dropdown");
    ASSERT_NE(dropdown, nullptr);
    // Cleared so that the line checked below can only come from the dropdown change.
    world.log().Clear();
    // Values count from zero, so 1 is the second entry.
    dropdown->SetValue(1);
    EXPECT_TRUE(world.log().Contains("RoundRobin"));
    EXPECT_EQ(TarnwickAds::Instance->adShowMechanism, AdShowMechanism::RoundRobin);
    // Index 3 rotates through Kestrel, Plover, Heron.
    std::vector<std::string> shown;
    int ploverShows = 0;
    for (int i = 0; i < 4; ++i) {
        // The counters are read before the press and compared after it, which tells which network
        // answered this press.
        std::size_t kestrelBefore = kestrel->shown.size();
        int heronBefore = heron->interstitialShows;
        // The id is taken before the press and used for the whole round, so the counts compared
        // belong to one ad.
        int ploverAd = plover->Latest(engine::PloverAdKind::Interstitial);
        ploverShows = plover->ads.at(ploverAd).shows;
        Press("Show Interstitial Button");
        if (kestrel->shown.size() > kestrelBefore) shown.push_back("Kestrel");
        if (heron->interstitialShows > heronBefore) shown.push_back("Heron");
        if (plover->ads.at(ploverAd).shows > ploverShows) shown.push_back("Plover");
        // All three are made ready again, so the next choice depends on the rotation and not on
        // which network still has an ad.
        kestrel->SetReady("Interstitial_Android", true);
        plover->ads.at(ploverAd).loaded = true;
        heron->interstitialReady = true;
    }
    // Four presses over three networks: the fourth shows the rotation wrapping round to Kestrel.
    EXPECT_EQ(shown, (std::vector<std::string>{"Kestrel", "Plover", "Heron", "Kestrel"}));
}

TEST_F(AdDemoSceneTest, ACompletedRewardedVideoLogsTheRewardLine) {
    Find<engine::ui::InputField>("Scene Index Input")->text = "0";
    Press("Show Rewarded Button");
    ASSERT_EQ(kestrel->shown, (std::vector<std::string>{"Rewarded_Android"}));
    // Starting the video must not pay out; the line may appear only once the SDK reports
    // completion.
    EXPECT_FALSE(world.log().Contains("Rewarded Video Completed! Here is the Reward!"));
    kestrel->CompleteShow(engine::KestrelShowCompletionState::Completed);
    EXPECT_TRUE(world.log().Contains("Rewarded Video Completed! Here is the Reward!"));
}

TEST_F(AdDemoSceneTest, TextThatIsNotAWholeNumberSendsNoRequest) {
    // The whole text has to be an integer: "1.5" and "2 " are refused although both begin with a
    // digit.
    for (const char* text : {"", "one", "1.5", "2 ", "-"}) {
        Find<engine::ui::InputField>("Scene Index Input")->text = text;
        world.log().Clear();
        Press("Show Interstitial Button");
        Press("Show Banner Button");
        EXPECT_TRUE(kestrel->shown.empty()) << text;
        EXPECT_TRUE(world.log().lines().empty()) << text;
    }
    // The same button with a valid index does log, so the silence above came from the text.
    Find<engine::ui::InputField>("Scene Index Input")->text = "0";
    Press("Show Banner Button");
    EXPECT_TRUE(world.log().Contains(
        "<color=green><b>SUCCESS:</b></color> Showing banner ad "
        "<color=blue>TarnwickStudio.PloverAdsController</color> at scene index 0"));
}

}
}
