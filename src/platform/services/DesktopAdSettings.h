#pragma once

namespace engine {

// How the desktop stand-ins of the ad networks behave: how long an ad takes to
// load, how often loading fails, how long a rewarded video runs. The same for
// all three networks; the game sets them from its configuration.
struct DesktopAdSettings {
    float loadSeconds = 1.0f;      // unscaled seconds from a load request to its result
    float failureChance = 0.0f;    // 0..1, chance that one load fails
    float rewardedSeconds = 5.0f;  // countdown of a rewarded video

    static DesktopAdSettings& current() {
        static DesktopAdSettings settings;
        return settings;
    }
};

}
