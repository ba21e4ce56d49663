#pragma once

#include <functional>

namespace leanline {

// Where the menu screens ask the ad layer for its banner and interstitial, by
// scene index: 0 main menu and splash, 1 showroom, 2 track list, 4 a race
// started from the set-up menu. The ad layer installs itself here when it exists; until then
// the requests are dropped.
struct StartupAds {
    static constexpr int kMainMenuSceneIndex = 0;
    static constexpr int kShowroomSceneIndex = 1;
    static constexpr int kTrackListSceneIndex = 2;
    static constexpr int kRaceStartSceneIndex = 4;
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
