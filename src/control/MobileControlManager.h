#pragma once

#include "control/TouchPanelSwitch.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

class PlayerControl;

// The race scene's touch-control canvas: shows the touch-steering or the tilt
// panel by the stored "MobileControlType" preference (touch by default) and
// connects every active on-screen button beneath it to its role once, when
// the scene starts. The canvas itself shows only while touch is in use
// (TouchPanelSwitch): a desktop player on keys or a pad never sees it.
class MobileControlManager : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "MobileControlManager";

    static engine::Ref<MobileControlManager> instance;

    engine::Ref<PlayerControl> playerControl;
    engine::Ref<engine::GameObject> touchPanel;
    engine::Ref<engine::GameObject> tiltPanel;

    static void Reflect(engine::FieldList<MobileControlManager>& f) {
        f.Field("playerControl", &MobileControlManager::playerControl);
        f.Field("touchPanel", &MobileControlManager::touchPanel);
        f.Field("tiltPanel", &MobileControlManager::tiltPanel);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    bool touchControlsShown() const { return touchSwitch_.shown(); }

    // Shows the panel of the stored control type and sets the matching
    // steering source on `control`; an unknown type changes nothing.
    void UpdateControls(PlayerControl& control);
    // Wires the held buttons into the bindings and the click buttons to their
    // actions; buttons on inactive objects are left out.
    void SetMobileUiButtons();

private:
    void ShowCanvas(bool shown);
    TouchPanelSwitch touchSwitch_;
};

}
