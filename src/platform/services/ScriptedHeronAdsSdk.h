#pragma once

#include <string>

#include "platform/services/HeronAdsSdk.h"

namespace engine {

// The third ads SDK for tests: records what the game asked for and lets the
// test set readiness and send event texts to the registered receiver object.
class ScriptedHeronAdsSdk final : public HeronAdsSdk {
public:
    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void Initialize() override { initialized = true; }
    void SetTestAds(const std::string& enabled) override { testAds = enabled; }
    void SetEventReceiver(const std::string& objectName) override { receiver = objectName; }

    void PreloadInterstitial() override { ++interstitialPreloads; }
    bool HasPreloadedInterstitial() const override { return interstitialReady; }
    void ShowInterstitial() override;
    void LoadRewardedVideo() override { ++rewardedLoads; }
    bool IsRewardedVideoReady() const override { return rewardedReady; }
    void ShowRewardedVideo() override { ++rewardedShows; }
    void ShowBanner(float x, float y) override;
    void HideBanner() override { bannerVisible = false; }

    // The test's side: the text as the SDK would deliver it. False when no
    // receiver object of that name exists.
    bool Deliver(const std::string& message);

    std::string sdkKey, testAds, receiver;
    bool initialized = false;
    bool interstitialReady = false, rewardedReady = false;
    int interstitialPreloads = 0, interstitialShows = 0, rewardedLoads = 0, rewardedShows = 0;
    bool bannerVisible = false;
    float bannerX = 0, bannerY = 0;
};

}
