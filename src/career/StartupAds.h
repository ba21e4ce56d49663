#pragma once

#include <functional>

namespace leanline {

// Where the start-up screens ask the ad layer for its banner and interstitial
// (scene index 0). The ad layer installs itself here when it exists; until then
// the requests are dropped.
struct StartupAds {
    static constexpr int kMainMenuSceneIndex = 0;
    static inline std::function<void(int sceneIndex)> showBanner;
    static inline std::function<void(int sceneIndex)> showInterstitial;

    static void ShowBanner(int sceneIndex) {
        if (showBanner) showBanner(sceneIndex);
    }
    static void ShowInterstitial(int sceneIndex) {
        if (showInterstitial) showInterstitial(sceneIndex);
    }
};

}
