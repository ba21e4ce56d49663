#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/PloverAdsSdk.h"

namespace engine {

// The mobile ads SDK for tests: remembers every ad object and call, and does
// nothing by itself; the test completes loads, closes ads and grants rewards.
class ScriptedPloverAdsSdk final : public PloverAdsSdk {
public:
    struct Ad {
        PloverAdKind kind = PloverAdKind::Banner;
        std::string unitId;
        PloverAdSize size = PloverAdSize::Banner;
        PloverAdPosition position = PloverAdPosition::Top;
        PloverAdHandlers handlers;
        bool loaded = false;
        bool visible = false;
        bool destroyed = false;
        int loads = 0;
        int shows = 0;
    };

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

    // The test's side.
    void CompleteInitialization();
    void FinishLoad(int ad);
    void FailLoad(int ad, const std::string& error);
    void Close(int ad);
    void EarnReward(int ad);
    // The newest live object of a kind, 0 when none.
    int Latest(PloverAdKind kind) const;

    std::map<int, Ad> ads;
    bool childDirected = true;
    bool pauseAppInBackground = false;
    bool initialized = false;

private:
    std::function<void()> onInitialized_;
    int nextId_ = 1;
};

}
