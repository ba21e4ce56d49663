#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ads/AdTypes.h"

namespace TarnwickStudio {

// The part of the ad layer's settings that the service's reply may replace.
struct AdRemoteSettings {
    bool stopShowingAds = false;
    AdShowMechanism adShowMechanism = AdShowMechanism::Priority;
    std::vector<Scene> scenes;
    AdIds adIds;
};

// Reads the fetch reply of the ad-configuration service (snake-case members:
// "hide_ads", "ad_show_mechanism", "scenes", "ids") onto the settings. Names
// match without regard to case, or as the value's decimal number; an invalid
// name takes the member's fallback. A reply that is not a JSON object or has
// a member of the wrong type ("hide_ads" not an integer, "scenes" or a
// sequence not an array, "ids" not an object of objects of texts) changes
// nothing: Apply returns false with the reason.
class AdConfigReply {
public:
    static bool Apply(std::string_view text, AdRemoteSettings& settings, std::string* problem);

    // Enumeration value from a name (any case) or decimal number; false when
    // it names no value.
    template <class E>
    static bool ParseName(std::string_view text, E& out);
};

}
