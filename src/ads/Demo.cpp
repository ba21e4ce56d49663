/*
 * Turns the test screen's inputs into calls on the shared TarnwickAds instance. Each button method
 * first goes through SceneIndex, which also checks that the instance exists, so the methods use it
 * without a test of their own.
 */
#include "ads/Demo.h"

#include <charconv>
#include <string>

#include "ads/TarnwickAds.h"
#include "platform/core/Debug.h"

namespace TarnwickStudio {

void Demo::Start() {
    if (engine::ui::Dropdown* dropdown = adShowMechanismDropdown.get())
        dropdown->onValueChanged.AddListener([this](int value) { OnMechanismChanged(value); });
}

void Demo::OnMechanismChanged(int value) {
    auto mechanism = static_cast<AdShowMechanism>(value);
    if (TarnwickAds::Instance) TarnwickAds::Instance->adShowMechanism = mechanism;
    engine::Debug::Log(std::string(engine::EnumName(mechanism)));
}

bool Demo::SceneIndex(int& out) const {
    engine::ui::InputField* field = sceneIndexInput.get();
    if (!field || !TarnwickAds::Instance) return false;
    const std::string& text = field->text;
    // The whole text has to be consumed: "12" gives 12, while "12a" stops at the letter and is
    // refused, as are a leading space and a number too large for int. A minus sign is accepted, so
    // "-1" is passed on.
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return !text.empty() && ec == std::errc() && ptr == text.data() + text.size();
}

void Demo::ShowBanner() {
    if (int index = 0; SceneIndex(index)) TarnwickAds::Instance->ShowBanner(index);
}

void Demo::HideBanner() {
    if (int index = 0; SceneIndex(index)) TarnwickAds::Instance->HideBanner(index);
}

void Demo::DestroyBanner() {
    if (int index = 0; SceneIndex(index)) TarnwickAds::Instance->DestroyBanner(index);
}

void Demo::ShowInterstitial() {
    if (int index = 0; SceneIndex(index)) TarnwickAds::Instance->ShowInterstitial(index);
}

void Demo::ShowRewarded() {
    if (int index = 0; SceneIndex(index))
        TarnwickAds::Instance->ShowRewardedVideo(index, [] { engine::Debug::Log(kRewardLine); });
}

}
