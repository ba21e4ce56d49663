/*
 * Lets tests drive the ad layer at two depths. FakeAdapter objects pushed into the layer's
 * adNetworks stand in for whole adapters, so a test sets what is loaded and reads back what was
 * asked. Scripted SDK services installed in the engine sit one level lower, for tests that let the
 * layer make its own adapters. AdsWorld joins both to a test world and a layer component, which
 * does not start until the test steps that world, so scenes and flags have to be set before the
 * first step. SceneOf builds the rules the layer reads.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ads/AdNetworkBase.h"
#include "ads/TarnwickAds.h"
#include "platform/data/Engine.h"
#include "platform/services/ScriptedHeronAdsSdk.h"
#include "platform/services/ScriptedKestrelAdsSdk.h"
#include "platform/services/ScriptedPloverAdsSdk.h"
#include "support/InstallService.h"
#include "support/TestWorld.h"

namespace TarnwickStudio::test {

// An adapter whose loaded state the test sets; counts what the layer asks of it.
class FakeAdapter final : public AdNetworkBase {
public:
    FakeAdapter(AdapterClass adapter, std::string name) : class_(adapter), name_(std::move(name)) {}
    AdapterClass adapterClass() const override { return class_; }
    std::string qualifiedName() const override { return name_; }

    void Init() override { ++inits; }
    void ShowBanner(BannerAdSize size, BannerAdPosition position) override {
        ++bannerShows;
        lastSize = size;
        lastPosition = position;
    }
    void HideBanner() override { ++bannerHides; }
    void DestroyBanner() override { ++bannerDestroys; }
    void ShowInterstitial() override { ++interstitialShows; }
    bool IsInterstitialLoaded() override { return interstitialLoaded; }
    // Rewards at once, before the call returns, through the inherited OnRewarded hook; the hook
    // may be unset, so it is checked first.
    void ShowRewardedVideo() override {
        ++rewardedShows;
        if (OnRewarded) OnRewarded();
    }
    // Counts in both counters even when the callback is empty, so a test can tell which overload
    // the layer chose. OnRewarded is not raised here.
    void ShowRewardedVideo(std::function<void()> onVideoComplete) override {
        ++rewardedShows;
        ++rewardedShowsWithCallback;
        if (onVideoComplete) onVideoComplete();
    }
    bool IsRewardedVideoLoaded() override { return rewardedLoaded; }

    bool interstitialLoaded = false, rewardedLoaded = false;
    int inits = 0, bannerShows = 0, bannerHides = 0, bannerDestroys = 0;
    int interstitialShows = 0, rewardedShows = 0, rewardedShowsWithCallback = 0;
    BannerAdSize lastSize{};
    BannerAdPosition lastPosition{};

private:
    AdapterClass class_;
    std::string name_;
};

// The three ad networks as scripted doubles in an engine.
struct ScriptedAdNetworks {
    engine::ScriptedPloverAdsSdk* plover;
    engine::ScriptedKestrelAdsSdk* kestrel;
    engine::ScriptedHeronAdsSdk* heron;
    explicit ScriptedAdNetworks(engine::Engine& engine)
        : plover(engine::test::InstallService<engine::PloverAdsSdk, engine::ScriptedPloverAdsSdk>(
              engine)),
          kestrel(
              engine::test::InstallService<engine::KestrelAdsSdk, engine::ScriptedKestrelAdsSdk>(
                  engine)),
          heron(engine::test::InstallService<engine::HeronAdsSdk, engine::ScriptedHeronAdsSdk>(
              engine)) {}
};

// A world with scripted ad networks and one ad layer object that has not
// started yet.
struct AdsWorld {
    engine::test::TestWorld world;
    // Members are initialised in declaration order: the services go into the engine of a finished
    // world, and before the layer is added. Keep this order.
    ScriptedAdNetworks networks{world.engine()};
    engine::ScriptedPloverAdsSdk* plover = networks.plover;
    engine::ScriptedKestrelAdsSdk* kestrel = networks.kestrel;
    engine::ScriptedHeronAdsSdk* heron = networks.heron;
    TarnwickAds* ads = world.Create("Ads")->AddComponent<TarnwickAds>();

    // The layer owns the adapter. The raw pointer is taken before the move, which leaves the
    // unique_ptr null, and stays valid only while adNetworks holds the adapter. Init is not
    // called.
    FakeAdapter* Fake(AdapterClass adapter, const std::string& name) {
        auto owned = std::make_unique<FakeAdapter>(adapter, name);
        FakeAdapter* raw = owned.get();
        ads->adNetworks.push_back(std::move(owned));
        return raw;
    }
};

// Fields other than the sequence and the failover keep their Scene defaults.
inline Scene SceneOf(std::vector<InterstitialAdNetwork> interstitials,
                     InterstitialAdNetwork failover = InterstitialAdNetwork::None) {
    Scene s;
    s.interstitialAdSequence = std::move(interstitials);
    s.failOverInterstitialAd = failover;
    return s;
}

}
