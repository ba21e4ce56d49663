#pragma once

#include <string>
#include <string_view>

namespace leanline {

// The web addresses the start-up screens open, a setting of the build in
// assets/config/links.json. A missing or broken file is logged and leaves the
// addresses empty, so the buttons do nothing.
struct LinkSettings {
    std::string privacyPolicyUrl;
    std::string moreAppsUrl;
    // The store's app page; the application's identifier is appended.
    std::string storeAppPageUrl;

    static constexpr const char* kFile = "config/links.json";
    static LinkSettings Load();

    // Opens an http or https address in the desktop's browser; anything else is
    // refused and logged. False when nothing was opened.
    static bool OpenWebAddress(std::string_view url);
};

}
