#pragma once

#include <map>
#include <random>

#include "platform/services/DesktopAdPresenter.h"
#include "platform/services/MainThreadCalls.h"
#include "platform/services/PloverAdsSdk.h"

namespace engine {

// The desktop stand-in of the mobile ads SDK: loads take DesktopAdSettings'
// time and may fail, a banner is a strip of the SDK's size at its position,
// interstitials and rewarded ads are full-screen panels (DesktopAdPresenter).
class DesktopPloverAdsSdk final : public PloverAdsSdk {
public:
    DesktopPloverAdsSdk();

    void SetRequestConfiguration(bool childDirected, bool pauseAppInBackground) override;
    void Initialize(std::function<void()> onComplete) override;
    int Create(PloverAdKind kind, const std::string& unitId, PloverAdSize size,
               PloverAdPosition position) override;
    void SetHandlers(int ad, PloverAdHandlers handlers) override;
    void Load(int ad) override;
    bool IsLoaded(int ad) const override;
    void Show(int ad) override;
    void Hide(int ad) override;
    void Destroy(int ad) override;

    void EndFrame() override;

    DesktopAdPresenter& presenter() { return presenter_; }
    // Banner sizes in pixels (width 0: the screen's width).
    static float BannerWidth(PloverAdSize size);
    static float BannerHeight(PloverAdSize size);

private:
    struct Ad {
        PloverAdKind kind = PloverAdKind::Banner;
        std::string unitId;
        PloverAdSize size = PloverAdSize::Banner;
        PloverAdPosition position = PloverAdPosition::Top;
        PloverAdHandlers handlers;
        bool loading = false;
        bool loaded = false;
        bool hidden = false;
    };
    Ad* Find(int ad);
    void ShowBannerStrip(const Ad& ad);

    std::map<int, Ad> ads_;
    int nextId_ = 1;
    int bannerShown_ = 0;  // the ad whose strip is on screen
    MainThreadCalls calls_;
    DesktopAdPresenter presenter_{"Plover"};
    std::mt19937 random_{20240611u};
};

}
