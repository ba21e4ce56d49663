#pragma once

#include "control/ButtonAction.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "platform/ui/EventHandlers.h"

namespace leanline {

// A press-and-hold on-screen control of the touch interface: `buttonPressed`
// while a finger (or the mouse) is on it, and `inputValue` ramping up while
// held and down after release. The click roles (camera, respawn, pause) use the
// clickable button on the same object instead.
class UIButton : public engine::Behaviour,
                 public engine::ui::IPointerDownHandler,
                 public engine::ui::IPointerUpHandler {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "UIButton";

    ButtonAction buttonAction = ButtonAction::Accelerate;
    // 0 to 1.
    float inputValue = 0.0f;
    // Units of inputValue per second: the default reaches full value in 2/3 s.
    float inputSensitivity = 1.5f;
    bool buttonPressed = false;

    static void Reflect(engine::FieldList<UIButton>& f) {
        f.Field("buttonAction", &UIButton::buttonAction);
        f.Field("inputValue", &UIButton::inputValue).Range(0, 1);
        f.Field("inputSensitivity", &UIButton::inputSensitivity).Range(0, 100).Unit("1/s");
        f.Field("buttonPressed", &UIButton::buttonPressed);
    }

    void OnPointerDown(engine::ui::PointerEventData& eventData) override;
    void OnPointerUp(engine::ui::PointerEventData& eventData) override;
    void Update() override;
    // A button hidden under a finger never hears the finger lift: let go of it.
    void OnDisable() override;
};

}
