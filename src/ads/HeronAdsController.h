#pragma once

#include <string>

#include "ads/AdNetworkBase.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace TarnwickStudio {

class HeronAdsEventListener;

// The adapter of the third ads SDK, which reports its events as texts to a
// listener object: a banner at position codes, one preloaded interstitial and
// one rewarded video, both loaded again on failure and when hidden.
class HeronAdsController final : public AdNetworkBase {
public:
    // The SDK key until the configuration gives one.
    static constexpr const char* kPlaceholderKey = "YOUR_SDK_KEY_HERE";

    std::string SDK_KEY = kPlaceholderKey;
    bool isTestMode = true;
    float bannerPosX = -10000;  // SDK position codes: centred, top
    float bannerPosY = -40000;

    ~HeronAdsController() override;

    // The SDK's x and y codes of a position.
    static void PositionCodes(BannerAdPosition position, float& x, float& y);

    AdapterClass adapterClass() const override { return AdapterClass::Heron; }
    std::string qualifiedName() const override { return "TarnwickStudio.HeronAdsController"; }

    void Init() override;
    void ShowBanner() override;
    void ShowBanner(BannerAdSize size, BannerAdPosition position) override;
    void HideBanner() override;
    void DestroyBanner() override;
    void ShowInterstitial() override;
    bool IsInterstitialLoaded() override;
    void ShowRewardedVideo() override;
    void ShowRewardedVideo(std::function<void()> onVideoComplete) override;
    bool IsRewardedVideoLoaded() override;

    // One event text of the SDK.
    void HandleEvent(const std::string& message);

private:
    engine::Ref<engine::GameObject> listenerObject_;
};

}
