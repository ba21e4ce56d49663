// The desktop stand-ins of the ad networks: loads take the configured time and
// may fail, callbacks arrive between frames on the main thread, banners are
// strips of the network's size at its position and full-screen panels close
// with their button.

#include <gtest/gtest.h>

#include <thread>

#include "platform/core/Application.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/services/DesktopAdSettings.h"
#include "platform/services/DesktopHeronAdsSdk.h"
#include "platform/services/DesktopKestrelAdsSdk.h"
#include "platform/services/DesktopPloverAdsSdk.h"
#include "platform/services/HeronAdsSdk.h"
#include "platform/services/KestrelAdsSdk.h"
#include "platform/services/PloverAdsSdk.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

class DesktopAdNetworksTest : public ::testing::Test {
protected:
    DesktopAdNetworksTest() {
        // The settings are one object for the whole process, so the destructor puts the old values
        // back for later tests.
        saved_ = DesktopAdSettings::current();
        // Loads take half a second and do not fail, and a rewarded ad counts as watched after one
        // second. The tests step to either side of these limits: 0.4 and 0.6 s for a load, 0.3 and
        // 1.1 s for a reward.
        DesktopAdSettings::current() = {0.5f, 0.0f, 1.0f};
        // The banner rectangles checked below are worked out for this size.
        ui::UISystem::Get()->SetScreenSize(800, 600);
    }
    ~DesktopAdNetworksTest() override { DesktopAdSettings::current() = saved_; }

    test::TestWorld world;
    std::thread::id mainThread = std::this_thread::get_id();

private:
    DesktopAdSettings saved_;
};

// The strip's rectangle in UI units (bottom left origin, y up) at 800 × 600.
Rect StripRect(GameObject* banner) {
    // The banner object is only the holder; its first child is the visible strip, so the child
    // order matters here.
    GameObject* strip = banner->transform()->GetChild(0)->gameObject();
    auto* rt = strip->GetComponent<ui::RectTransform>();
    Vector2 corners[4];
    rt->GetWorldCorners(corners);
    // Corners run from the bottom left clockwise, so 0 and 2 are opposite ends and give the
    // minimum and the maximum.
    return Rect::MinMaxRect(corners[0].x, corners[0].y, corners[2].x, corners[2].y);
}

TEST_F(DesktopAdNetworksTest, TheDesktopNetworksAreTheDefaultServices) {
    EXPECT_NE(dynamic_cast<DesktopPloverAdsSdk*>(PloverAdsSdk::Get()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopKestrelAdsSdk*>(KestrelAdsSdk::Get()), nullptr);
    EXPECT_NE(dynamic_cast<DesktopHeronAdsSdk*>(HeronAdsSdk::Get()), nullptr);
    // Repeated calls give the same object, so handlers and ads set through one call are there for
    // the next.
    EXPECT_EQ(PloverAdsSdk::Get(), PloverAdsSdk::Get());
}

TEST_F(DesktopAdNetworksTest, ALoadCompletesAfterTheConfiguredTimeOnTheMainThread) {
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    int ad = sdk->Create(PloverAdKind::Interstitial, "unit");
    bool loaded = false;
    std::thread::id calledOn;
    // Handlers go by position: the first is for a finished load, the second for a failed one and
    // the third for closing. Those a test does not need are null.
    sdk->SetHandlers(ad, {[&] {
                              loaded = true;
                              calledOn = std::this_thread::get_id();
                          },
                          nullptr, nullptr, nullptr});
    sdk->Load(ad);
    world.StepSeconds(0.4);
    EXPECT_FALSE(loaded);
    EXPECT_FALSE(sdk->IsLoaded(ad));
    // Now 0.6 s in total, past the configured 0.5 s.
    world.StepSeconds(0.2);
    EXPECT_TRUE(loaded);
    // A thread id that was never set equals no running thread, so this also fails if the callback
    // did not run.
    EXPECT_EQ(calledOn, mainThread);
    EXPECT_TRUE(sdk->IsLoaded(ad));
}

TEST_F(DesktopAdNetworksTest, LoadsFailWhenTheSettingsSaySo) {
    // Replaces the fixture's value for this test; the destructor restores it. The failure still
    // arrives only after frames have been stepped.
    DesktopAdSettings::current().failureChance = 1.0f;
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    int ad = sdk->Create(PloverAdKind::Rewarded, "unit");
    std::string error;
    sdk->SetHandlers(ad, {nullptr, [&](const std::string& e) { error = e; }, nullptr, nullptr});
    sdk->Load(ad);
    world.StepSeconds(0.6);
    EXPECT_EQ(error, "No fill.");
    EXPECT_FALSE(sdk->IsLoaded(ad));
}

TEST_F(DesktopAdNetworksTest, BannersAreStripsOfTheirSizeAtTheirPosition) {
    auto* sdk = static_cast<DesktopPloverAdsSdk*>(PloverAdsSdk::Get());
    int ad = sdk->Create(PloverAdKind::Banner, "unit", PloverAdSize::MediumRectangle,
                         PloverAdPosition::BottomRight);
    sdk->Load(ad);
    world.StepSeconds(0.6);
    GameObject* banner = sdk->presenter().bannerObject();
    ASSERT_NE(banner, nullptr);
    Rect r = StripRect(banner);
    // A 300 × 250 strip in the bottom right corner of 800 × 600 starts at 800 - 300 = 500 and
    // stands on y = 0.
    EXPECT_FLOAT_EQ(r.x, 500);
    EXPECT_FLOAT_EQ(r.y, 0);
    EXPECT_FLOAT_EQ(r.width, 300);
    EXPECT_FLOAT_EQ(r.height, 250);
    sdk->Hide(ad);
    // Hiding keeps the banner object, so Show brings it back without another load.
    EXPECT_FALSE(sdk->presenter().bannerVisible());
    sdk->Show(ad);
    EXPECT_TRUE(sdk->presenter().bannerVisible());
    sdk->Destroy(ad);
    // The object is gone after the next frame, so the check for null has to wait for this step.
    world.Step();
    EXPECT_EQ(sdk->presenter().bannerObject(), nullptr);

    auto* heron = static_cast<DesktopHeronAdsSdk*>(HeronAdsSdk::Get());
    heron->ShowBanner(HeronAdsSdk::kCentre, HeronAdsSdk::kTop);
    Rect top = StripRect(heron->presenter().bannerObject());
    // Centred, 320 wide: (800 - 320) / 2 = 240. At the top, a lower edge at 550 leaves a strip 50
    // high under the 600 edge.
    EXPECT_FLOAT_EQ(top.x, 240);
    EXPECT_FLOAT_EQ(top.y, 550);
    EXPECT_FLOAT_EQ(top.width, 320);
    // In the persistent scene the banner is not tied to the game scene that happened to be loaded
    // when it was shown.
    EXPECT_EQ(heron->presenter().bannerObject()->sceneId(), World::kPersistentScene);
}

TEST_F(DesktopAdNetworksTest, ASkippedRewardedVideoGivesNoRewardAndAWatchedOneDoes) {
    KestrelAdsSdk* sdk = KestrelAdsSdk::Get();
    sdk->Initialize("4000001", true, true, {});
    // Initialisation also needs frames to finish; it is not done when the call returns.
    world.StepSeconds(0.2);
    ASSERT_TRUE(sdk->isInitialized());
    auto* desktop = static_cast<DesktopKestrelAdsSdk*>(sdk);
    std::vector<KestrelShowCompletionState> ends;
    KestrelShowListener listener;
    listener.complete = [&](const std::string&, KestrelShowCompletionState s) {
        ends.push_back(s);
    };

    for (bool watch : {false, true}) {
        // Loaded anew in each round, because showing an ad uses it up.
        sdk->Load("Rewarded_Android");
        world.StepSeconds(0.6);
        ASSERT_TRUE(sdk->IsReady("Rewarded_Android"));
        sdk->Show("Rewarded_Android", listener);
        EXPECT_TRUE(desktop->presenter().panelShown());
        // Closing after 0.3 s is short of the one second needed and ends as Skipped; 1.1 s is past
        // it and ends as Completed.
        world.StepSeconds(watch ? 1.1 : 0.3);
        desktop->presenter().PressClose();
        // The completion callback arrives in a frame after the button press, not inside it.
        world.Step();
        EXPECT_FALSE(desktop->presenter().panelShown());
    }
    EXPECT_EQ(ends,
              (std::vector<KestrelShowCompletionState>{KestrelShowCompletionState::Skipped,
                                                       KestrelShowCompletionState::Completed}));
    bool failed = false;
    listener.failure = [&](const std::string&, KestrelShowError e, const std::string&) {
        failed = e == KestrelShowError::NotReady;
    };
    // The second round used up the last loaded ad and nothing was loaded since, so this show fails
    // with NotReady.
    sdk->Show("Rewarded_Android", listener);
    world.Step();
    EXPECT_TRUE(failed);
}

// A full-screen ad holds the game behind it, as a phone does with an app under
// another activity: game time stands still while the panel is open and runs
// on after Close; real time (the network's own clock) goes on.
TEST_F(DesktopAdNetworksTest, AFullScreenAdHoldsGameTimeUntilItCloses) {
    PloverAdsSdk* sdk = PloverAdsSdk::Get();
    auto* desktop = static_cast<DesktopPloverAdsSdk*>(sdk);
    int ad = sdk->Create(PloverAdKind::Interstitial, "unit");
    bool closed = false;
    sdk->SetHandlers(ad, {nullptr, nullptr, [&] { closed = true; }, nullptr});
    sdk->Load(ad);
    world.StepSeconds(0.6);
    ASSERT_TRUE(sdk->IsLoaded(ad));
    sdk->Show(ad);
    // One frame with the panel open before the clocks are read, so that the game time noted is
    // already the held one.
    world.Step();
    ASSERT_TRUE(desktop->presenter().panelShown());
    const double gameTime = Time::time();
    const double realTime = Time::unscaledTime();
    world.StepSeconds(2.0);
    // Exact on purpose: held time does not move at all, not even by a small step.
    EXPECT_EQ(Time::time(), gameTime);
    EXPECT_GT(Time::unscaledTime(), realTime + 1.9);
    desktop->presenter().PressClose();
    world.StepSeconds(1.0);
    EXPECT_TRUE(closed);
    // Only the second after closing counts; the two seconds under the ad are not made up. The
    // margin leaves room for about a frame.
    EXPECT_NEAR(Time::time(), gameTime + 1.0, 0.03);
    EXPECT_FALSE(Application::isCovered());
}

// A receiver of the third network's event texts.
struct Receiver : Behaviour, HeronEventReceiver {
    std::vector<std::string> events;
    // Copies the text, since a string_view does not keep its characters alive after the call.
    void OnHeronEvent(std::string_view m) override { events.emplace_back(m); }
};

TEST_F(DesktopAdNetworksTest, TheThirdNetworkReportsEachStepAsATextToItsReceiverObject) {
    auto* receiver = world.Create("Listener")->AddComponent<Receiver>();
    auto* sdk = static_cast<DesktopHeronAdsSdk*>(HeronAdsSdk::Get());
    // The receiver is found by the name of its object, so this has to match the name given to
    // Create above.
    sdk->SetEventReceiver("Listener");
    sdk->PreloadInterstitial();  // not initialised: fails
    // Lets the failure arrive before the network is initialised, which puts LOADINTERFAILED first
    // in the list.
    world.StepSeconds(0.6);
    sdk->SetSdkKey("key");
    sdk->Initialize();
    sdk->PreloadInterstitial();
    sdk->LoadRewardedVideo();
    // Both loads run side by side and finish within the same 0.6 s, reported in the order they
    // were asked for.
    world.StepSeconds(0.6);
    sdk->ShowInterstitial();
    world.Step();
    sdk->presenter().PressClose();
    world.Step();
    sdk->ShowRewardedVideo();
    // Longer than the one second a reward needs, so REWARDAPPROVED comes before the panel is
    // hidden.
    world.StepSeconds(1.2);
    sdk->presenter().PressClose();
    world.Step();
    EXPECT_EQ(receiver->events,
              (std::vector<std::string>{"LOADINTERFAILED", "LOADEDINTER", "LOADEDREWARDED",
                                        "SHOWINTER", "HIDDENINTER", "SHOWREWARDED",
                                        "REWARDAPPROVED", "HIDDENREWARDED"}));
}

}
}
