#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"

namespace TarnwickStudio {

// The ad test screen: a field for a scene index, a drop-down for the show
// mechanism (Priority, RoundRobin) and buttons that send each request of the
// ad layer for the typed index, so that rules and failover can be tried
// without playing the game.
class Demo final : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "Demo";
    static constexpr const char* kRewardLine = "Rewarded Video Completed! Here is the Reward!";

    engine::Ref<engine::ui::InputField> sceneIndexInput;
    engine::Ref<engine::ui::Dropdown> adShowMechanismDropdown;

    static void Reflect(engine::FieldList<Demo>& f) {
        f.Field("sceneIndexInput", &Demo::sceneIndexInput);
        f.Field("adShowMechanismDropdown", &Demo::adShowMechanismDropdown);
    }

    void Start() override;

    void ShowBanner();
    void HideBanner();
    void DestroyBanner();
    void ShowInterstitial();
    void ShowRewarded();

    void OnMechanismChanged(int value);

private:
    // The typed index; false (nothing is sent) when it is not a whole number.
    bool SceneIndex(int& out) const;
};

}
