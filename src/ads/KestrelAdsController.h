/*
 * Declares an adapter for full-screen ads only: it overrides the load, show and readiness calls
 * and leaves the banner calls to AdNetworkBase.
 */
#pragma once

#include <string>

#include "ads/AdNetworkBase.h"
#include "platform/services/KestrelAdsSdk.h"

namespace TarnwickStudio {

// The adapter of the engine maker's ads SDK: interstitial and rewarded
// placements, loaded again after every show.
class KestrelAdsController final : public AdNetworkBase {
public:
    // Handed to the SDK in Init together with isTestMode, so both have to be set before that.
    std::string gameId;
    // Both placement ids are read at every load, check and show, and the rewarded one again on
    // completion, so changing it during a show would lose the reward.
    std::string interstitialPlacementId = "Interstitial_Android";
    std::string rewardedVideoPlacementId = "Rewarded_Android";
    bool isTestMode = true;

    AdapterClass adapterClass() const override { return AdapterClass::Kestrel; }
    std::string qualifiedName() const override { return "TarnwickStudio.KestrelAdsController"; }

    void Init() override;
    void LoadInterstitial() override;
    void ShowInterstitial() override;
    bool IsInterstitialLoaded() override;
    void LoadRewardedVideo() override;
    void ShowRewardedVideo() override;
    void ShowRewardedVideo(std::function<void()> onVideoComplete) override;
    bool IsRewardedVideoLoaded() override;

private:
    engine::KestrelShowListener ShowListener();
    void LoadBoth();
};

}
