#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ads/AdTypes.h"

namespace TarnwickStudio {

// One ad network behind the mediation layer. The layer makes at most one
// adapter per class, hands it its identifiers, calls Init once and then asks
// whether an ad is loaded and to show it. Each adapter keeps its ads loaded:
// after every show, close and failure it loads again. An operation a network
// does not have logs a "not implemented" error; the layer never asks for one.
class AdNetworkBase {
public:
    virtual ~AdNetworkBase() = default;

    // Called by the adapter when a rewarded video earns its reward.
    std::function<void()> OnRewarded;

    virtual AdapterClass adapterClass() const = 0;
    // "TarnwickStudio.PloverAdsController" and so on, as log lines name it.
    virtual std::string qualifiedName() const = 0;

    virtual void Init() = 0;
    virtual void ShowBanner();
    virtual void ShowBanner(BannerAdSize size, BannerAdPosition position);
    virtual void HideBanner();
    virtual void DestroyBanner();
    virtual void LoadInterstitial();
    virtual void ShowInterstitial() = 0;
    virtual bool IsInterstitialLoaded() = 0;
    virtual void LoadRewardedVideo();
    virtual void ShowRewardedVideo() = 0;
    virtual void ShowRewardedVideo(std::function<void()> onVideoComplete) = 0;
    virtual bool IsRewardedVideoLoaded() = 0;
    void RecordImpression();

protected:
    void NotImplemented(const char* operation) const;
    // Wraps a callback handed to an SDK so that it does nothing once this
    // adapter is gone.
    template <class F>
    auto Guard(F f) const {
        return [alive = std::weak_ptr<int>(lifetime_), f = std::move(f)](auto&&... args) {
            if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}
