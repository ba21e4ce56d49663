#pragma once

#include <random>
#include <string>

#include "platform/services/DesktopAdPresenter.h"
#include "platform/services/HeronAdsSdk.h"
#include "platform/services/MainThreadCalls.h"

namespace engine {

// The desktop stand-in of the third ads SDK: loads take DesktopAdSettings'
// time and may fail (always without an SDK key); each step is reported as an
// event text to the receiver object: "LOADEDINTER", "LOADINTERFAILED",
// "SHOWINTER", "HIDDENINTER", "LOADEDREWARDED", "LOADREWARDEDFAILED",
// "SHOWREWARDED", "SHOWREWARDEDFAILED", "REWARDAPPROVED", "HIDDENREWARDED".
class DesktopHeronAdsSdk final : public HeronAdsSdk {
public:
    void SetSdkKey(const std::string& key) override { key_ = key; }
    void Initialize() override { initialized_ = true; }
    void SetTestAds(const std::string&) override {}
    void SetEventReceiver(const std::string& objectName) override { receiver_ = objectName; }

    void PreloadInterstitial() override;
    bool HasPreloadedInterstitial() const override { return interstitialReady_; }
    void ShowInterstitial() override;
    void LoadRewardedVideo() override;
    bool IsRewardedVideoReady() const override { return rewardedReady_; }
    void ShowRewardedVideo() override;
    void ShowBanner(float x, float y) override;
    void HideBanner() override;

    void EndFrame() override;
    DesktopAdPresenter& presenter() { return presenter_; }

private:
    // Delivered between frames to the receiver object, if it exists then.
    void Send(std::string message);
    void LoadLater(bool& loading, bool& ready, const char* loaded, const char* failed);

    std::string key_;
    std::string receiver_;
    bool initialized_ = false;
    bool interstitialLoading_ = false, interstitialReady_ = false;
    bool rewardedLoading_ = false, rewardedReady_ = false;
    MainThreadCalls calls_;
    DesktopAdPresenter presenter_{"Heron"};
    std::mt19937 random_{20240613u};
};

}
