/*
 * Records press and release as a flag, from which Update moves the analogue value a step per frame
 * through ButtonRamp.
 */
#include "control/UIButton.h"

#include "control/ButtonRamp.h"
#include "platform/core/Time.h"

namespace leanline {

void UIButton::OnPointerDown(engine::ui::PointerEventData&) {
    buttonPressed = true;
}

void UIButton::OnPointerUp(engine::ui::PointerEventData&) {
    buttonPressed = false;
}

void UIButton::Update() {
    inputValue =
        ButtonRamp::Step(inputValue, buttonPressed, engine::Time::deltaTime(), inputSensitivity);
}

void UIButton::OnDisable() {
    // inputValue is not reset here; it next changes in Update.
    buttonPressed = false;
}

}
