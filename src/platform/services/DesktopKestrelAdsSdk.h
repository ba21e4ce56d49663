#pragma once

#include <map>
#include <random>
#include <string>

#include "platform/services/DesktopAdPresenter.h"
#include "platform/services/KestrelAdsSdk.h"
#include "platform/services/MainThreadCalls.h"

namespace engine {

// The desktop stand-in of the engine maker's ads SDK: placements load in
// DesktopAdSettings' time and may fail; a placement whose name holds
// "Rewarded" is a rewarded video (countdown, skippable), any other an
// interstitial. Shown as full-screen panels.
class DesktopKestrelAdsSdk final : public KestrelAdsSdk {
public:
    void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoad,
                    KestrelInitializationListener listener) override;
    bool isInitialized() const override { return initialized_; }
    void Load(const std::string& placementId, KestrelLoadListener listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId, KestrelShowListener listener) override;

    void EndFrame() override;
    DesktopAdPresenter& presenter() { return presenter_; }

private:
    struct Placement {
        bool loading = false;
        bool ready = false;
    };
    std::map<std::string, Placement> placements_;
    bool initialized_ = false;
    MainThreadCalls calls_;
    DesktopAdPresenter presenter_{"Kestrel"};
    std::mt19937 random_{20240612u};
};

}
