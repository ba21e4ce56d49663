/*
 * Holds an on/off state that clicks, submits and code change through Set. Set applies the group's
 * rule, updates the graphic, has the group switch the others off, and raises the toggle's own
 * event last. LateUpdate sets the tint again, so a direct write to isOn also shows.
 */
#include "platform/ui/Toggle.h"

#include "platform/ui/ToggleGroup.h"

namespace engine::ui {

void Toggle::SetIsOn(bool value) {
    Set(value, true);
}

void Toggle::SetIsOnWithoutNotify(bool value) {
    Set(value, false);
}

void Toggle::Set(bool value, bool notify) {
    ToggleGroup* g = group.get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (!value && isOn && !g->allowSwitchOff) {
            // The last toggle on in such a group cannot be switched off.
            bool othersOn = false;
            for (Toggle* t : g->toggles())
                if (t != this && t->isOn) othersOn = true;
            if (!othersOn) return;
        }
    }
    if (isOn == value) return;
    isOn = value;
    UpdateGraphic();
    // isOn is already true here, so listeners of the toggles being switched off see the new state.
    if (value && g && g->isActiveAndEnabled() && isActiveAndEnabled())
        g->NotifyToggleOn(*this, notify);
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::OnEnable() {
    UpdateGraphic();
}

void Toggle::LateUpdate() {
    Selectable::LateUpdate();
    UpdateGraphic();
}

void Toggle::UpdateGraphic() {
    if (Graphic* g = graphic.get()) g->SetTint(Color(1, 1, 1, isOn ? 1.0f : 0.0f));
}

void Toggle::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetIsOn(!isOn);
}

void Toggle::OnSubmit(BaseEventData&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn);
}

}
