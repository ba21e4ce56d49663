#pragma once

#include <string>
#include <string_view>

#include "platform/core/EngineModule.h"

namespace engine {

// Receives the event texts of the third ads SDK ("LOADINTERFAILED",
// "HIDDENINTER", "REWARDAPPROVED", ...). The SDK hands them to a component on
// the scene object whose name was registered with SetEventReceiver.
class HeronEventReceiver {
public:
    virtual ~HeronEventReceiver() = default;
    virtual void OnHeronEvent(std::string_view message) = 0;
};

// The third ads SDK, as the game sees it: driven by an SDK key, one preloaded
// interstitial and one rewarded video at a time, a banner at position codes,
// and events reported as text messages to a named scene object, always on the
// main thread between frames.
class HeronAdsSdk : public EngineModule {
public:
    // Banner position codes: x centre, left, right; y top, bottom.
    static constexpr float kCentre = -10000, kLeft = -20000, kRight = -30000;
    static constexpr float kTop = -40000, kBottom = -50000;

    // The SDK of the running engine: a test's double added as a module, else
    // the desktop one, made on first use. Null without an engine.
    static HeronAdsSdk* Get();

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void Initialize() = 0;
    // "true" or "false".
    virtual void SetTestAds(const std::string& enabled) = 0;
    virtual void SetEventReceiver(const std::string& objectName) = 0;

    virtual void PreloadInterstitial() = 0;
    virtual bool HasPreloadedInterstitial() const = 0;
    virtual void ShowInterstitial() = 0;
    virtual void LoadRewardedVideo() = 0;
    virtual bool IsRewardedVideoReady() const = 0;
    virtual void ShowRewardedVideo() = 0;
    virtual void ShowBanner(float x, float y) = 0;
    virtual void HideBanner() = 0;
};

}
