#pragma once

#include <functional>
#include <string>

#include "platform/core/EngineModule.h"

namespace engine {

// The platform store maker's mobile ads SDK, as the game sees it: one set of
// calls per ad object (banner view, interstitial, rewarded ad), each object
// reporting its events through the handlers attached to it. Handlers are
// always called on the main thread, between frames.
enum class PloverAdKind { Banner, Interstitial, Rewarded };
enum class PloverAdSize { Banner, MediumRectangle, SmartBanner };
enum class PloverAdPosition { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// Handlers of one ad object; an empty one is not called.
struct PloverAdHandlers {
    std::function<void()> loaded;
    std::function<void(const std::string& error)> failedToLoad;
    std::function<void()> closed;
    std::function<void()> earnedReward;  // rewarded ads
};

class PloverAdsSdk : public EngineModule {
public:
    // The SDK's published test units, requested instead of real units in test mode.
    static constexpr const char* kTestBannerUnit = "ca-app-pub-3940256099942544/6300978111";
    static constexpr const char* kTestInterstitialUnit = "ca-app-pub-3940256099942544/1033173712";
    static constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";

    // The SDK of the running engine: the one added as a module (a test's
    // double), else the desktop one, made on first use. Null without an engine.
    static PloverAdsSdk* Get();

    virtual void SetRequestConfiguration(bool childDirected, bool pauseAppInBackground) = 0;
    virtual void Initialize(std::function<void()> onComplete) = 0;

    // A new ad object for `unitId`; size and position are a banner's.
    virtual int Create(PloverAdKind kind, const std::string& unitId,
                       PloverAdSize size = PloverAdSize::Banner,
                       PloverAdPosition position = PloverAdPosition::Top) = 0;
    // Replaces the object's handlers (empty handlers detach them).
    virtual void SetHandlers(int ad, PloverAdHandlers handlers) = 0;
    // Loads with a default request; a banner shows itself once loaded.
    virtual void Load(int ad) = 0;
    virtual bool IsLoaded(int ad) const = 0;
    virtual void Show(int ad) = 0;
    virtual void Hide(int ad) = 0;  // banners
    virtual void Destroy(int ad) = 0;
};

}
