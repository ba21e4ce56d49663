/*
 * Picks one entry of the ad list and puts its name, icon and link on the panel, either once or
 * again after each wait. Display does all the widget work for both cases. A click goes from the
 * button's listener to OpenPage, which checks the scheme before the platform opens the address.
 */
#include "ads/CrossPrromotionAdHandler.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Random.h"

namespace TarnwickStudio {

void CrossPrromotionAdHandler::Start() {
    if (shuffleAds)
        StartCoroutine(ShuffleRoutine());
    else
        Display();
}

engine::Routine CrossPrromotionAdHandler::ShuffleRoutine() {
    for (;;) {
        Display();
        co_await engine::WaitForSeconds(std::max(0.1f, shuffleIntervalInSec));
    }
}

void CrossPrromotionAdHandler::Display() {
    if (ads.empty()) return;
    if (randomShow) adIndexToShow = engine::Random::Range(0, static_cast<int>(ads.size()));
    if (adIndexToShow < 0 || adIndexToShow >= static_cast<int>(ads.size())) return;
    const CrossPromotionAd& ad = ads[static_cast<std::size_t>(adIndexToShow)];
    ++displays_;
    if (engine::ui::Text* t = appNameText.get()) t->text = ad.appName;
    if (engine::ui::Image* i = iconHolder.get()) i->sprite = ad.icon;
    if (engine::ui::Button* b = urlOpenerBtn.get()) {
        // Without this, listeners would pile up and one click would also open the pages of ads
        // shown earlier.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([url = ad.url] { OpenPage(url); });
    }
}

bool CrossPrromotionAdHandler::OpenPage(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The missing colon needs its own test: for the bare text "https" the scheme is the whole
    // string and would pass.
    if (url.find(':') == std::string::npos || (scheme != "http" && scheme != "https")) {
        engine::Debug::LogWarning(
            "A cross-promotion page is not opened: not an http or https address");
        return false;
    }
    return engine::Application::OpenURL(url);
}

}
