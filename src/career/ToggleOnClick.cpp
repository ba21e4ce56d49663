/*
 * Passes a toggle's turn-on to `onClick` through a listener that captures `this`, so OnDestroy
 * removes it if the toggle still exists.
 */
#include "career/ToggleOnClick.h"

namespace leanline {

void ToggleOnClick::Start() {
    if (!thisToggle) thisToggle = GetComponent<engine::ui::Toggle>();
    if (!thisToggle) return;
    listener_ = thisToggle->onValueChanged.AddListener([this](bool isOn) {
        if (isOn) onClick.Invoke();
    });
}

void ToggleOnClick::OnDestroy() {
    if (engine::ui::Toggle* toggle = thisToggle.get(); toggle && listener_ != 0)
        toggle->onValueChanged.RemoveListener(listener_);
}

}
