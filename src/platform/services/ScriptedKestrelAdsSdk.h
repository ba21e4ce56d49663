#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/services/KestrelAdsSdk.h"

namespace engine {

// The engine maker's ads SDK for tests: counts loads per placement, keeps the
// listeners, and lets the test decide what is ready and how a show ends.
class ScriptedKestrelAdsSdk final : public KestrelAdsSdk {
public:
    void Initialize(const std::string& gameId, bool testMode, bool perPlacementLoad,
                    KestrelInitializationListener listener) override;
    bool isInitialized() const override { return initialized; }
    void Load(const std::string& placementId, KestrelLoadListener listener) override;
    bool IsReady(const std::string& placementId) const override;
    void Show(const std::string& placementId, KestrelShowListener listener) override;

    // The test's side.
    void CompleteInitialization();
    void FailInitialization(const std::string& message);
    void SetReady(const std::string& placementId, bool ready);
    // Ends the show in progress.
    void CompleteShow(KestrelShowCompletionState state);
    void FailShow(KestrelShowError error, const std::string& message);

    std::string gameId;
    bool testMode = false;
    bool perPlacementLoad = false;
    bool initialized = false;
    std::map<std::string, int> loads;  // load requests per placement
    std::vector<std::string> shown;    // placements shown, in order
    std::map<std::string, bool> ready;

private:
    KestrelInitializationListener initListener_;
    KestrelShowListener showListener_;
    std::string showing_;
};

}
