#pragma once

#include <filesystem>
#include <string>

namespace TarnwickStudio {

// The ad layer's settings of the build, in assets/config/ads.json:
//   { "serviceAddress": "",   the ad-configuration service ("" = none: no request)
//     "desktopAds": { "loadSeconds": 1, "failureChance": 0, "rewardedSeconds": 5 } }
// The address goes to ServerCommunicator::LINK_BASE (with a final "/"), the
// rest to the desktop ad networks. A missing file keeps the defaults.
class AdServiceSettings {
public:
    static constexpr const char* kFileName = "ads.json";

    // False with the reason for a file that cannot be used; nothing changes then.
    static bool Load(const std::filesystem::path& file, std::string* error);
    // Sets LINK_BASE; false with the reason for an address that is not https
    // or loopback http (LINK_BASE is left as it was).
    static bool SetServiceAddress(const std::string& address, std::string* error);
};

}
