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
    void ShowRewardedVideo() override {
        ++rewardedShows;
        if (OnRewarded) OnRewarded();
    }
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

// Adds a test double as the engine's module of the service type `Base`.
template <class Base, class T>
T* Install(engine::Engine& engine) {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    engine.AddModule<Base>(std::move(owned));
    return raw;
}

// A world with scripted ad networks and one ad layer object that has not
// started yet.
struct AdsWorld {
    engine::test::TestWorld world;
    engine::ScriptedPloverAdsSdk* plover =
        Install<engine::PloverAdsSdk, engine::ScriptedPloverAdsSdk>(world.engine());
    engine::ScriptedKestrelAdsSdk* kestrel =
        Install<engine::KestrelAdsSdk, engine::ScriptedKestrelAdsSdk>(world.engine());
    engine::ScriptedHeronAdsSdk* heron =
        Install<engine::HeronAdsSdk, engine::ScriptedHeronAdsSdk>(world.engine());
    TarnwickAds* ads = world.Create("Ads")->AddComponent<TarnwickAds>();

    FakeAdapter* Fake(AdapterClass adapter, const std::string& name) {
        auto owned = std::make_unique<FakeAdapter>(adapter, name);
        FakeAdapter* raw = owned.get();
        ads->adNetworks.push_back(std::move(owned));
        return raw;
    }
};

inline Scene SceneOf(std::vector<InterstitialAdNetwork> interstitials,
                     InterstitialAdNetwork failover = InterstitialAdNetwork::None) {
    Scene s;
    s.interstitialAdSequence = std::move(interstitials);
    s.failOverInterstitialAd = failover;
    return s;
}

}
