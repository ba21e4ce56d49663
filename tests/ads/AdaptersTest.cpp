// The three network adapters over scripted SDKs.

#include <gtest/gtest.h>

#include "ads/AdsTestSupport.h"
#include "ads/HeronAdsController.h"
#include "ads/HeronAdsEventListener.h"
#include "ads/KestrelAdsController.h"
#include "ads/PloverAdsController.h"
#include "platform/core/GameObject.h"

namespace TarnwickStudio::test {
namespace {

using engine::PloverAdKind;

// Drives each network adapter directly and checks the requests its scripted SDK recorded, the log
// lines and the reward callbacks. The SDK side moves only when a test tells it to: initialisation,
// loads, failures, closes and rewards are delivered by hand, so the state between two events can
// be examined. Each test builds its own AdsWorld before its adapters, which keeps the SDKs alive
// until the adapters are gone. The last test lets the ad layer create the adapters and hand them
// their identifiers.
TEST(PloverAdsControllerTest, TestModeRequestsTheSdksTestUnitsWhateverTheServiceSent) {
    AdsWorld w;
    engine::LogCapture log;
    PloverAdsController plover;
    plover.bannerId = "ca-app-pub-1/banner";
    plover.interstitialId = "ca-app-pub-1/inter";
    plover.rewardedVideoId = "ca-app-pub-1/rewarded";
    plover.Init();
    EXPECT_TRUE(log.Contains("PloverAdsController Init() Called!"));
    EXPECT_FALSE(w.plover->childDirected);
    EXPECT_TRUE(w.plover->pauseAppInBackground);
    w.plover->CompleteInitialization();
    EXPECT_TRUE(log.Contains("PLOVER INITIALIZATION SUCCESS..."));
    plover.ShowBanner();
    // Looks up the newest ad on each call, so the same helper later sees the ad requested by the
    // second adapter.
    auto unit = [&](PloverAdKind kind) { return w.plover->ads.at(w.plover->Latest(kind)).unitId; };
    // The test never asks for an interstitial or a rewarded ad itself; the adapter requested both
    // by the time initialisation had completed.
    EXPECT_EQ(unit(PloverAdKind::Interstitial), engine::PloverAdsSdk::kTestInterstitialUnit);
    EXPECT_EQ(unit(PloverAdKind::Rewarded), engine::PloverAdsSdk::kTestRewardedUnit);
    EXPECT_EQ(unit(PloverAdKind::Banner), engine::PloverAdsSdk::kTestBannerUnit);

    // Test mode is on unless switched off, as the adapter above shows. With it off, the configured
    // unit goes to the SDK unchanged.
    PloverAdsController live;
    live.isTestMode = false;
    live.interstitialId = "ca-app-pub-1/inter";
    live.LoadInterstitial();
    EXPECT_EQ(unit(PloverAdKind::Interstitial), "ca-app-pub-1/inter");
}

TEST(PloverAdsControllerTest, ALargeBannerIsAMediumRectangleAndAShownBannerStaysAsItWas) {
    AdsWorld w;
    PloverAdsController plover;
    plover.ShowBanner(BannerAdSize::LargeBanner, BannerAdPosition::BottomRight);
    int banner = w.plover->Latest(PloverAdKind::Banner);
    // Ad ids start above zero; 0 stands for no ad.
    ASSERT_NE(banner, 0);
    EXPECT_EQ(w.plover->ads.at(banner).size, engine::PloverAdSize::MediumRectangle);
    EXPECT_EQ(w.plover->ads.at(banner).position, engine::PloverAdPosition::BottomRight);
    w.plover->FinishLoad(banner);
    // With a banner already there, the new size and position are ignored: no second ad is made and
    // the first keeps its rectangle, but it is shown.
    plover.ShowBanner(BannerAdSize::SmartBanner, BannerAdPosition::Top);
    EXPECT_EQ(w.plover->Latest(PloverAdKind::Banner), banner);
    EXPECT_EQ(w.plover->ads.at(banner).size, engine::PloverAdSize::MediumRectangle);
    EXPECT_EQ(w.plover->ads.at(banner).shows, 1);
    plover.HideBanner();
    EXPECT_FALSE(w.plover->ads.at(banner).visible);
    // Hiding keeps the ad for later, while destroying gives it up and resets the id to 0.
    plover.DestroyBanner();
    EXPECT_TRUE(w.plover->ads.at(banner).destroyed);
    EXPECT_EQ(plover.bannerView, 0);
}

TEST(PloverAdsControllerTest, EachKindIsRetriedThreeTimesInARun) {
    AdsWorld w;
    engine::LogCapture log;
    PloverAdsController plover;
    plover.LoadInterstitial();
    int fails = 0;
    // Each failure normally brings a new request with a new id. The bound of six ends the test
    // even if the retries never stopped.
    for (int i = 0; i < 6; ++i) {
        int ad = w.plover->Latest(PloverAdKind::Interstitial);
        w.plover->FailLoad(ad, "No fill.");
        ++fails;
        if (w.plover->Latest(PloverAdKind::Interstitial) == ad) break;  // no retry made
    }
    // The first request plus three retries: the fourth failure leaves the newest id unchanged,
    // which ends the loop.
    EXPECT_EQ(fails, 4);
    EXPECT_EQ(log.Count("Interstitial Failed to load: No fill."), 4u);
    // A close still loads a new one.
    int last = w.plover->Latest(PloverAdKind::Interstitial);
    w.plover->Close(last);
    EXPECT_NE(w.plover->Latest(PloverAdKind::Interstitial), last);
    EXPECT_TRUE(log.Contains("Interstitial Closed event received."));
}

TEST(PloverAdsControllerTest, ARewardCallsTheStoredCallbackAndLoadsAgain) {
    AdsWorld w;
    PloverAdsController plover;
    int rewards = 0;
    plover.ShowRewardedVideo([&] { ++rewards; });  // nothing loaded: loads, keeps no callback
    int first = w.plover->Latest(PloverAdKind::Rewarded);
    // The callback is stored only when an ad can be shown, so the first one cannot pay out later
    // and the total stays at 1.
    EXPECT_FALSE(plover.OnRewarded);
    w.plover->FinishLoad(first);
    plover.ShowRewardedVideo([&] { ++rewards; });
    EXPECT_EQ(w.plover->ads.at(first).shows, 1);
    w.plover->EarnReward(first);
    EXPECT_EQ(rewards, 1);
    // The used ad is replaced at once by a new request.
    EXPECT_NE(w.plover->Latest(PloverAdKind::Rewarded), first);
}

TEST(KestrelAdsControllerTest, ASkippedVideoGivesNoRewardButBothPlacementsLoadAgain) {
    AdsWorld w;
    engine::LogCapture log;
    KestrelAdsController kestrel;
    kestrel.gameId = "4000001";
    kestrel.Init();
    EXPECT_TRUE(log.Contains("KestrelAdsController Init() Called!"));
    EXPECT_EQ(w.kestrel->gameId, "4000001");
    EXPECT_TRUE(w.kestrel->testMode);
    EXPECT_TRUE(w.kestrel->perPlacementLoad);
    w.kestrel->CompleteInitialization();
    EXPECT_TRUE(log.Contains("KestrelAds Initialization Completed!"));
    // Completing the initialisation requests each placement once; the later counts build on this
    // 1.
    EXPECT_EQ(w.kestrel->loads["Interstitial_Android"], 1);
    EXPECT_EQ(w.kestrel->loads["Rewarded_Android"], 1);

    int rewards = 0;
    w.kestrel->SetReady("Rewarded_Android", true);
    kestrel.ShowRewardedVideo([&] { ++rewards; });
    w.kestrel->CompleteShow(engine::KestrelShowCompletionState::Skipped);
    EXPECT_EQ(rewards, 0);
    // The end of any show reloads both placements, so the interstitial goes from 1 to 2 although
    // only the rewarded video was played.
    EXPECT_EQ(w.kestrel->loads["Interstitial_Android"], 2);
    EXPECT_EQ(w.kestrel->loads["Rewarded_Android"], 2);

    w.kestrel->SetReady("Rewarded_Android", true);
    kestrel.ShowRewardedVideo([&] { ++rewards; });
    w.kestrel->CompleteShow(engine::KestrelShowCompletionState::Completed);
    // Still 1 after two videos, since only the completed one pays.
    EXPECT_EQ(rewards, 1);
    EXPECT_TRUE(log.Contains("KestrelAds RewardedAd Finished Successfully"));
}

TEST(KestrelAdsControllerTest, AFailedShowIsLoggedWithTheSdksErrorAndLoadsAgain) {
    AdsWorld w;
    engine::LogCapture log;
    KestrelAdsController kestrel;
    // Init has not been called, so no load has been counted yet and the failure alone must bring
    // both counts to 1.
    w.kestrel->SetReady("Interstitial_Android", true);
    kestrel.ShowInterstitial();
    w.kestrel->FailShow(engine::KestrelShowError::VideoPlayerError, "decoder");
    // The log uses the SDK's own spelling of the error, not the name of the enum value.
    EXPECT_TRUE(log.Contains("KestrelAds Show Failure. error=VIDEO_PLAYER_ERROR message= decoder"));
    EXPECT_EQ(w.kestrel->loads["Interstitial_Android"], 1);
    EXPECT_EQ(w.kestrel->loads["Rewarded_Android"], 1);
    // Left until the load counts have been checked, so initialisation cannot add to them.
    kestrel.Init();
    w.kestrel->FailInitialization("no network");
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "KestrelAds Initialization Failed!"));
}

TEST(HeronAdsControllerTest, EventTextsReachTheHandlerThroughTheListenerObject) {
    AdsWorld w;
    engine::LogCapture log;
    HeronAdsController heron;
    heron.SDK_KEY = "heron-key-1234";
    heron.isTestMode = false;
    heron.Init();
    EXPECT_TRUE(log.Contains("HeronAdsController Init() Called!"));
    EXPECT_EQ(w.heron->sdkKey, "heron-key-1234");
    // This SDK takes the test flag as text, not as a boolean.
    EXPECT_EQ(w.heron->testAds, "false");
    // The SDK finds its receiver by object name, so this text and the name of the listener object
    // must stay the same.
    EXPECT_EQ(w.heron->receiver, "HeronAdsEventListener");
    EXPECT_EQ(w.heron->interstitialPreloads, 1);
    EXPECT_EQ(w.heron->rewardedLoads, 1);
    engine::GameObject* listener = engine::GameObject::Find("HeronAdsEventListener");
    ASSERT_NE(listener, nullptr);
    // The listener lives in the persistent scene, so changing scenes does not remove it and events
    // still arrive.
    EXPECT_EQ(listener->sceneId(), engine::World::kPersistentScene);

    int rewards = 0;
    heron.ShowRewardedVideo([&] { ++rewards; });  // no readiness check for this form
    EXPECT_EQ(w.heron->rewardedShows, 1);
    ASSERT_TRUE(w.heron->Deliver("REWARDAPPROVED"));
    EXPECT_EQ(rewards, 1);
    // A closed interstitial is replaced by a new preload, from 1 to 2.
    w.heron->Deliver("HIDDENINTER");
    EXPECT_EQ(w.heron->interstitialPreloads, 2);
    // The event name is searched for inside the text, so extra characters around it do no harm.
    w.heron->Deliver("xxLOADREWARDEDFAILEDxx");
    EXPECT_EQ(w.heron->rewardedLoads, 2);
    w.heron->Deliver("SOMETHINGELSE");
    // Two preloads and two loads make 4, so the unknown event asked for nothing.
    EXPECT_EQ(w.heron->interstitialPreloads + w.heron->rewardedLoads, 4);
    EXPECT_EQ(rewards, 1);
}

TEST(HeronAdsControllerTest, BannerPositionsBecomeTheSdksCodes) {
    struct Case {
        BannerAdPosition position;
        float x, y;
    };
    // x carries the horizontal place, -10000 for centre, -20000 for left and -30000 for right; y
    // is -40000 for top and -50000 for bottom. These are codes and not coordinates. A value
    // outside the enum falls back to top centre.
    const Case cases[] = {
        {BannerAdPosition::Top, -10000, -40000},
        {BannerAdPosition::TopLeft, -20000, -40000},
        {BannerAdPosition::TopRight, -30000, -40000},
        {BannerAdPosition::Bottom, -10000, -50000},
        {BannerAdPosition::BottomLeft, -20000, -50000},
        {BannerAdPosition::BottomRight, -30000, -50000},
        {static_cast<BannerAdPosition>(42), -10000, -40000},
    };
    AdsWorld w;
    HeronAdsController heron;
    for (const Case& c : cases) {
        // One adapter serves all the cases, so each call has to pass its new position on even
        // while a banner is showing.
        heron.ShowBanner(BannerAdSize::SmartBanner, c.position);
        EXPECT_EQ(w.heron->bannerX, c.x);
        EXPECT_EQ(w.heron->bannerY, c.y);
    }
    heron.DestroyBanner();
    EXPECT_FALSE(w.heron->bannerVisible);
}

TEST(HeronAdsControllerTest, AnUnsupportedOperationIsLoggedAsNotImplemented) {
    AdsWorld w;
    engine::LogCapture log;
    HeronAdsController heron;
    heron.LoadInterstitial();
    KestrelAdsController kestrel;
    kestrel.ShowBanner();
    // An unsupported operation does nothing but log an error with the full type name and the
    // method, so callers may treat all adapters alike.
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "TarnwickStudio.HeronAdsController.LoadInterstitial: not implemented"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "TarnwickStudio.KestrelAdsController.ShowBanner: not implemented"));
    heron.RecordImpression();
    EXPECT_TRUE(log.Contains("Recording ad impression for TarnwickStudio.HeronAdsController"));
}

TEST(AssignIdsTest, EachAdapterGetsItsIdentifiersAndTheTestFlag) {
    AdsWorld w;
    Scene s;
    s.bannerAd = BannerAdNetwork::Heron;
    // Together with the Heron banner this names three networks. The casts below expect them in
    // that order: the banner's first, then the interstitials.
    s.interstitialAdSequence = {InterstitialAdNetwork::Plover, InterstitialAdNetwork::Kestrel};
    w.ads->scenes = {s};
    // The Plover and Kestrel adapters start in test mode, so the false values below must come from
    // the assignment.
    w.ads->useTestAds = false;
    w.ads->adIds.heronSdkKey = "key";
    w.ads->adIds.ploverBannerId = "b";
    w.ads->adIds.ploverInterstitialId = "i";
    w.ads->adIds.ploverRewardedVideoId = "r";
    w.ads->adIds.kestrelAdsGameId = "g";
    w.ads->adIds.kestrelAdsInterstitialPlacementId = "ki";
    w.ads->adIds.kestrelAdsRewardedPlacementId = "kr";
    // The adapters have to exist before identifiers can be handed to them.
    w.ads->CreateAdapters();
    w.ads->AssignIdsToEachNetwork();
    auto* heron = dynamic_cast<HeronAdsController*>(w.ads->adNetworks[0].get());
    auto* plover = dynamic_cast<PloverAdsController*>(w.ads->adNetworks[1].get());
    auto* kestrel = dynamic_cast<KestrelAdsController*>(w.ads->adNetworks[2].get());
    // A cast gives null when another adapter type sits at that index, and the checks below would
    // then read through it.
    ASSERT_TRUE(heron && plover && kestrel);
    EXPECT_EQ(heron->SDK_KEY, "key");
    EXPECT_FALSE(heron->isTestMode);
    // Joined in a fixed order, so swapped identifiers show up too: "b", "i" and "r" give "bir"
    // only if each is in its own place.
    EXPECT_EQ(plover->bannerId + plover->interstitialId + plover->rewardedVideoId, "bir");
    EXPECT_FALSE(plover->isTestMode);
    EXPECT_EQ(
        kestrel->gameId + kestrel->interstitialPlacementId + kestrel->rewardedVideoPlacementId,
        "gkikr");
    EXPECT_FALSE(kestrel->isTestMode);
}

}
}
