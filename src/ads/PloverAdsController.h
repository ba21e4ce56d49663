#pragma once

#include <string>

#include "ads/AdNetworkBase.h"
#include "platform/services/PloverAdsSdk.h"

namespace TarnwickStudio {

// The adapter of the mobile ads SDK: banner, interstitial and rewarded video.
// Each failed load kind is retried at most three times in a run.
class PloverAdsController final : public AdNetworkBase {
public:
    std::string bannerId, interstitialId, rewardedVideoId;  // set from the configuration
    bool isTestMode = true;
    int interstitial = 0;  // SDK ad objects; 0 until first loaded
    int bannerView = 0;
    int rewarded = 0;
    engine::PloverAdSize adSize = engine::PloverAdSize::Banner;
    engine::PloverAdPosition adPosition = engine::PloverAdPosition::Top;
    int bannerRecheckCounter = 0;
    int interRecheckCounter = 0;
    int rewardedRecheckCounter = 0;

    static engine::PloverAdSize SdkSize(BannerAdSize size);
    static engine::PloverAdPosition SdkPosition(BannerAdPosition position);

    AdapterClass adapterClass() const override { return AdapterClass::Plover; }
    std::string qualifiedName() const override { return "TarnwickStudio.PloverAdsController"; }

    void Init() override;
    void ShowBanner() override;
    void ShowBanner(BannerAdSize size, BannerAdPosition position) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsInterstitialLoaded() override;
    void LoadRewardedVideo() override;
    void ShowRewardedVideo() override;
    void ShowRewardedVideo(std::function<void()> onVideoComplete) override;
    bool IsRewardedVideoLoaded() override;

private:
    void RequestBanner();
    // A failed-load handler: logs `what` + the SDK's error and reloads while
    // `counter` allows.
    std::function<void(const std::string&)> RetryOnFailure(const char* what, int& counter,
                                                           void (PloverAdsController::*reload)());
    // Detaches this adapter's handlers from an SDK object and destroys it.
    void Release(int& ad);
};

}
