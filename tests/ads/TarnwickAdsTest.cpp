// The mediation rules of the ad layer, with stand-in adapters whose loaded
// state each test sets.

#include <gtest/gtest.h>

#include <thread>

#include "ads/AdsTestSupport.h"
#include "platform/core/Debug.h"

namespace TarnwickStudio::test {
namespace {

using IN = InterstitialAdNetwork;
using RN = RewardedVideoAdNetwork;

// These must equal the qualifiedName() of the layer's own adapters, because the adapter tests
// below compare against them and the log texts contain them.
const std::string kPloverName = "TarnwickStudio.PloverAdsController";
const std::string kKestrelName = "TarnwickStudio.KestrelAdsController";
const std::string kHeronName = "TarnwickStudio.HeronAdsController";

// Copies out the texts in logging order, so a test can compare the whole log and also catch
// surplus lines.
std::vector<std::string> Texts(const engine::LogCapture& log) {
    std::vector<std::string> out;
    for (const auto& line : log.lines())
        out.push_back(line.text);
    return out;
}

// The world is not stepped in these tests, so the layer never starts and the three fakes remain
// its only adapters. They are present before a test sets its scenes, and none of them is loaded at
// first.
class TarnwickAdsTest : public ::testing::Test {
protected:
    AdsWorld w;
    TarnwickAds& ads = *w.ads;
    FakeAdapter* plover = w.Fake(AdapterClass::Plover, kPloverName);
    FakeAdapter* kestrel = w.Fake(AdapterClass::Kestrel, kKestrelName);
    FakeAdapter* heron = w.Fake(AdapterClass::Heron, kHeronName);
    engine::LogCapture log;
};

// No mechanism is set, so this also pins Priority as the default. Plover comes first but is not
// loaded, which gives one warning; Kestrel then shows. Comparing the full list proves that nothing
// else is logged.
TEST_F(TarnwickAdsTest, PriorityWarnsAboutAnUnloadedNetworkThenShowsTheNext) {
    ads.scenes = {SceneOf({IN::Plover, IN::Kestrel})};
    kestrel->interstitialLoaded = true;
    log.Clear();
    ads.ShowInterstitial(0);
    EXPECT_EQ(Texts(log),
              (std::vector<std::string>{
                  "<color=yellow><b>WARNING:</b></color> Couldn't load interstitial ad network "
                  "<color=blue>TarnwickStudio.PloverAdsController</color> at scene index 0. "
                  "Trying for another network",
                  "<color=green><b>SUCCESS:</b></color> Showing interstitial ad "
                  "<color=blue>TarnwickStudio.KestrelAdsController</color> at scene index 0"}));
    EXPECT_EQ(plover->interstitialShows, 0);
    EXPECT_EQ(kestrel->interstitialShows, 1);
}

// Three networks and four requests: the fourth has to wrap round to Plover.
TEST_F(TarnwickAdsTest, RoundRobinTakesTheNetworksInTurnAcrossRequests) {
    ads.adShowMechanism = AdShowMechanism::RoundRobin;
    ads.scenes = {SceneOf({IN::Plover, IN::Kestrel, IN::Heron})};
    for (FakeAdapter* a : {plover, kestrel, heron})
        a->interstitialLoaded = true;
    std::vector<std::string> order;
    for (int i = 0; i < 4; ++i) {
        // The counters only grow, so a snapshot before each request tells which adapter served
        // that one.
        int before[] = {plover->interstitialShows, kestrel->interstitialShows,
                        heron->interstitialShows};
        ads.ShowInterstitial(0);
        if (plover->interstitialShows > before[0]) order.push_back("Plover");
        if (kestrel->interstitialShows > before[1]) order.push_back("Kestrel");
        if (heron->interstitialShows > before[2]) order.push_back("Heron");
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Plover", "Kestrel", "Heron", "Plover"}));
}

TEST_F(TarnwickAdsTest, RoundRobinAdvancesPastAnEmptyNetworkAndTheFailoverServes) {
    ads.adShowMechanism = AdShowMechanism::RoundRobin;
    ads.scenes = {SceneOf({IN::Plover, IN::Kestrel}, IN::Heron)};
    kestrel->interstitialLoaded = true;
    heron->interstitialLoaded = true;
    log.Clear();
    // Unlike Priority, a round-robin request tries only the network whose turn it is. Kestrel is
    // loaded and next in line, yet Heron serves as the failover.
    ads.ShowInterstitial(0);  // Plover's turn: nothing loaded
    EXPECT_EQ(heron->interstitialShows, 1);
    EXPECT_EQ(kestrel->interstitialShows, 0);
    EXPECT_TRUE(
        log.Contains("<color=green><b>SUCCESS:</b></color> Showing failover interstitial "
                     "ad <color=blue>TarnwickStudio.HeronAdsController</color> at scene "
                     "index 0"));
    // The turn is used up even though Plover showed nothing; otherwise an empty network would
    // block the rotation for good.
    EXPECT_EQ(ads.roundRobinInterstitialAdIndex, 1);
    ads.ShowInterstitial(0);  // Kestrel's turn
    EXPECT_EQ(kestrel->interstitialShows, 1);
    // Kestrel was last in a sequence of two, so the position goes from 1 back to 0.
    EXPECT_EQ(ads.roundRobinInterstitialAdIndex, 0);
}

TEST_F(TarnwickAdsTest, RoundRobinPositionsAreSharedByAllScenesAndStartOverWhenTooLarge) {
    ads.adShowMechanism = AdShowMechanism::RoundRobin;
    ads.scenes = {SceneOf({IN::Plover, IN::Kestrel, IN::Heron}), SceneOf({IN::Kestrel}),
                  SceneOf({}, IN::Heron)};
    for (FakeAdapter* a : {plover, kestrel, heron})
        a->interstitialLoaded = true;
    ads.ShowInterstitial(0);
    ads.ShowInterstitial(0);
    // Plover and Kestrel have had their turns, so Kestrel already has one show before the next
    // request.
    EXPECT_EQ(ads.roundRobinInterstitialAdIndex, 2);
    ads.ShowInterstitial(1);  // 2 is past a one-network sequence: starts over at 0
    EXPECT_EQ(kestrel->interstitialShows, 2);
    // The reset position 0 serves Kestrel, and moving on by one in a sequence of length 1 wraps to
    // 0 again.
    EXPECT_EQ(ads.roundRobinInterstitialAdIndex, 0);
    ads.ShowInterstitial(2);  // empty sequence: straight to the failover
    EXPECT_EQ(heron->interstitialShows, 1);
}

// Puffin has no adapter and therefore no qualified name, so the log uses the bare name of the
// enumerator. The error does not end the request: Plover is still tried.
TEST_F(TarnwickAdsTest, ANetworkWithoutAnAdapterIsLoggedByNameAndSkipped) {
    ads.scenes = {SceneOf({IN::Puffin, IN::Plover})};
    plover->interstitialLoaded = true;
    log.Clear();
    ads.ShowInterstitial(0);
    EXPECT_EQ(Texts(log).front(),
              "<color=red><b>ERROR:</b></color> Couldn't find interstitial ad network "
              "<color=blue>Puffin</color> at scene index 0");
    EXPECT_EQ(plover->interstitialShows, 1);
}

TEST_F(TarnwickAdsTest, StoppedAdsKeepRewardedVideos) {
    Scene s = SceneOf({IN::Plover});
    s.bannerAd = BannerAdNetwork::Plover;
    s.rewardedVideoAdSequence = {RN::Plover};
    ads.scenes = {s};
    // Everything is loaded, so a missing show can only come from the stop flag.
    plover->interstitialLoaded = plover->rewardedLoaded = true;
    ads.stopShowingAds = true;
    log.Clear();
    ads.ShowBanner(0);
    ads.ShowInterstitial(0);
    EXPECT_EQ(plover->bannerShows, 0);
    EXPECT_EQ(plover->interstitialShows, 0);
    // A stopped request is dropped silently: neither a success nor a warning is written.
    EXPECT_TRUE(log.lines().empty());
    int rewards = 0;
    // Players can still earn rewards while ads are stopped. The fake calls back before returning,
    // so the count can be checked straight away.
    ads.ShowRewardedVideo(0, [&] { ++rewards; });
    EXPECT_EQ(rewards, 1);
    // Hiding and destroying still act.
    ads.HideBanner(0);
    ads.DestroyBanner(0);
    EXPECT_EQ(plover->bannerHides, 1);
    EXPECT_EQ(plover->bannerDestroys, 1);
}

// Heron is never marked as loaded, which shows that banner requests, unlike interstitials, are not
// held back by a loaded check. Osprey has no adapter and ends in an error with its bare name.
TEST_F(TarnwickAdsTest, BannerRequestsUseTheScenesSizeAndPositionAndLogEachCase) {
    Scene s;
    s.bannerAd = BannerAdNetwork::Heron;
    s.bannerAdSize = BannerAdSize::LargeBanner;
    s.bannerAdPosition = BannerAdPosition::BottomLeft;
    Scene osprey;
    osprey.bannerAd = BannerAdNetwork::Osprey;
    ads.scenes = {s, osprey};
    log.Clear();
    ads.ShowBanner(0);
    ads.HideBanner(0);
    ads.DestroyBanner(0);
    ads.ShowBanner(1);
    EXPECT_EQ(heron->lastSize, BannerAdSize::LargeBanner);
    EXPECT_EQ(heron->lastPosition, BannerAdPosition::BottomLeft);
    std::string blue = "<color=blue>TarnwickStudio.HeronAdsController</color>";
    EXPECT_EQ(
        Texts(log),
        (std::vector<std::string>{
            "<color=green><b>SUCCESS:</b></color> Showing banner ad " + blue + " at scene index 0",
            "<color=green><b>SUCCESS:</b></color> Hiding banner ad " + blue + " at scene index 0",
            "<color=green><b>SUCCESS:</b></color> Destroying banner ad " + blue +
                " at scene index 0",
            "<color=red><b>ERROR:</b></color> Couldn't find banner ad network "
            "<color=blue>Osprey</color> at scene index 1"}));
}

TEST_F(TarnwickAdsTest, AnIndexOutsideTheScenesShowsNothing) {
    // Plover is in the sequence, is the failover and is loaded, so a request that wrongly fell
    // back to scene 0 would show up in the counters.
    ads.scenes = {SceneOf({IN::Plover}, IN::Plover)};
    plover->interstitialLoaded = plover->rewardedLoaded = true;
    log.Clear();
    // With one scene, -1 lies below the range, 1 is the first index past it and 99 is far outside.
    for (int index : {-1, 1, 99}) {
        ads.ShowBanner(index);
        ads.ShowInterstitial(index);
        ads.ShowRewardedVideo(index);
        EXPECT_FALSE(ads.IsInterstitialLoaded(index));
    }
    EXPECT_EQ(plover->interstitialShows + plover->rewardedShows + plover->bannerShows, 0);
    EXPECT_TRUE(log.lines().empty());
}

// Follows a reward along each route. Without a callback Kestrel gets the plain call and the
// layer's listener hears it; with one, only the caller does, so heard stays at 1 while own becomes
// 1.
TEST_F(TarnwickAdsTest, RewardsGoToTheCallerOrToTheLayersListeners) {
    Scene s;
    s.rewardedVideoAdSequence = {RN::Kestrel};
    s.failOverRewardedAd = RN::Heron;
    ads.scenes = {s};
    int heard = 0;
    // The id returned by Add is the handle for removing the listener at the end.
    int id = ads.OnRewardedVideoComplete.Add([&] { ++heard; });
    kestrel->rewardedLoaded = true;
    ads.ShowRewardedVideo(0);  // no callback: the layer's listeners
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(kestrel->rewardedShowsWithCallback, 0);
    int own = 0;
    ads.ShowRewardedVideo(0, [&] { ++own; });
    EXPECT_EQ(own, 1);
    EXPECT_EQ(heard, 1);
    // The failover network always gets the caller's callback, even an empty one.
    kestrel->rewardedLoaded = false;
    heron->rewardedLoaded = true;
    log.Clear();
    ads.ShowRewardedVideo(0);
    EXPECT_EQ(heron->rewardedShowsWithCallback, 1);
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(
        log.Contains("<color=yellow><b>WARNING:</b></color> Couldn't load rewarded video "
                     "ad network <color=blue>TarnwickStudio.KestrelAdsController</color> "
                     "at scene index 0. Trying for another network"));
    EXPECT_TRUE(
        log.Contains("<color=green><b>SUCCESS:</b></color> Showing failover rewarded "
                     "video ad <color=blue>TarnwickStudio.HeronAdsController</color> at "
                     "scene index 0"));
    ads.OnRewardedVideoComplete.Remove(id);
    EXPECT_EQ(ads.OnRewardedVideoComplete.count(), 0);
}

TEST_F(TarnwickAdsTest, LoadedQueriesLookAtSequenceThenFailoverOnly) {
    ads.adShowMechanism = AdShowMechanism::RoundRobin;
    ads.scenes = {SceneOf({IN::Puffin, IN::Kestrel}, IN::Heron)};
    // Puffin has no adapter, and neither Kestrel nor the failover is loaded yet.
    EXPECT_FALSE(ads.IsInterstitialLoaded(0));
    heron->interstitialLoaded = true;
    // It is Puffin's turn in the rotation, but a query is not bound to turns: it looks through the
    // sequence and then at the failover.
    EXPECT_TRUE(ads.IsInterstitialLoaded(0));
    ads.stopShowingAds = true;
    // The stop flag blocks showing, not asking, so a true answer does not promise that a show will
    // follow.
    EXPECT_TRUE(ads.IsInterstitialLoaded(0));
    // Asking does not use up a turn.
    EXPECT_EQ(ads.roundRobinInterstitialAdIndex, 0);
    EXPECT_FALSE(ads.IsRewardedVideoLoaded(0));
}

// Scene a gives Heron, then Puffin (no adapter), Kestrel and Osprey (no adapter). Scene b repeats
// Heron and Kestrel and adds only Plover, which is used for two kinds of ad but gets a single
// adapter.
TEST(TarnwickAdsAdaptersTest, OneAdapterPerClassInOrderOfFirstMention) {
    AdsWorld w;
    Scene a;
    a.bannerAd = BannerAdNetwork::Heron;
    a.interstitialAdSequence = {IN::Puffin, IN::Kestrel};
    a.failOverInterstitialAd = IN::Osprey;
    Scene b;
    b.bannerAd = BannerAdNetwork::Heron;
    b.interstitialAdSequence = {IN::Kestrel, IN::Plover};
    b.rewardedVideoAdSequence = {RN::Plover};
    w.ads->scenes = {a, b};
    w.ads->CreateAdapters();
    std::vector<std::string> names;
    for (const auto& n : w.ads->adNetworks)
        names.push_back(n->qualifiedName());
    EXPECT_EQ(names, (std::vector<std::string>{kHeronName, kKestrelName, kPloverName}));
}

TEST(TarnwickAdsAdaptersTest, StartInitialisesTheAdaptersATenthOfASecondApart) {
    AdsWorld w;
    Scene s;
    s.bannerAd = BannerAdNetwork::Plover;
    s.interstitialAdSequence = {IN::Kestrel};
    w.ads->scenes = {s};
    // Captures from before the first step, since the start writes its lines during that step.
    engine::LogCapture log;
    w.world.Step(0.02);  // Start: no service set, the authored rules hold
    EXPECT_TRUE(log.Contains("Trying to caching ad networks"));
    EXPECT_TRUE(log.Contains("Initializing Start... "));
    EXPECT_TRUE(log.Contains("Initializing Network: " + kPloverName));
    EXPECT_TRUE(log.Contains("PloverAdsController Init() Called!"));
    EXPECT_FALSE(log.Contains("KestrelAdsController Init() Called!"));
    // The first adapter is initialised during the start itself. After 0.06 s more the second must
    // still be waiting; at 0.12 s the tenth of a second is over.
    w.world.StepSeconds(0.06);
    EXPECT_FALSE(log.Contains("KestrelAdsController Init() Called!"));
    w.world.StepSeconds(0.06);
    EXPECT_TRUE(log.Contains("Initializing Network: " + kKestrelName));
    EXPECT_TRUE(log.Contains("KestrelAdsController Init() Called!"));
}

// The flag has to be set before the first step. Several frames are run so that adapters made a
// little later would be noticed too.
TEST(TarnwickAdsAdaptersTest, ALayerThatIsStoppedFromTheStartMakesNoAdapters) {
    AdsWorld w;
    w.ads->scenes = {SceneOf({IN::Plover})};
    w.ads->stopShowingAds = true;
    w.world.StepFrames(3);
    EXPECT_TRUE(w.ads->adNetworks.empty());
}

TEST(TarnwickAdsAdaptersTest, ASecondLayerDestroysItselfAndTheFirstSurvivesSceneChanges) {
    AdsWorld w;
    engine::GameObject* second = w.world.Create("Ads again");
    auto* copy = second->AddComponent<TarnwickAds>();
    // Instance is already set when the component is added, before any step, and the first layer
    // keeps it.
    EXPECT_EQ(TarnwickAds::Instance, w.ads);
    EXPECT_NE(copy, TarnwickAds::Instance);
    // The second object is destroyed during this step, so neither second nor copy may be used
    // after it.
    w.world.Step();
    EXPECT_EQ(engine::GameObject::Find("Ads again"), nullptr);
    // Being in the persistent scene is what lets the first layer outlive a scene change.
    EXPECT_EQ(w.ads->gameObject()->sceneId(), engine::World::kPersistentScene);
}

// Four threads each add 100 listeners and remove the 50 with odd i, which leaves 4 * 50 = 200. Ids
// that clashed between threads would remove the wrong listener or none, and an unguarded list
// could lose entries.
TEST(RewardedListenersTest, ListenersAddedAndRemovedFromManyThreadsAllArrive) {
    RewardedListeners listeners;
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 100; ++i) {
                // The listener outlives its thread, so it may refer only to calls, which lives as
                // long as the test, and not to i or id.
                int id = listeners.Add([&] { ++calls; });
                if (i % 2) listeners.Remove(id);
            }
        });
    // All threads must have ended before the count is read, and a std::thread that is still
    // joinable would terminate the program when destroyed.
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(listeners.count(), 200);
    listeners.Invoke();
    EXPECT_EQ(calls, 200);
}

}
}
