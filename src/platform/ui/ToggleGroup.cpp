/*
 * Keeps the toggles that refer to a group exclusive. No member list is stored: each query searches
 * the current world again, and without a world the group is empty. Start and a toggle's Set both
 * lead to NotifyToggleOn, which switches the others off.
 */
#include "platform/ui/ToggleGroup.h"

#include "platform/core/World.h"
#include "platform/ui/Toggle.h"

namespace engine::ui {

std::vector<Toggle*> ToggleGroup::toggles() const {
    std::vector<Toggle*> out;
    if (World* w = World::current())
        for (Toggle* t : w->FindObjectsOfType<Toggle>())
            if (t->group.get() == this) out.push_back(t);
    return out;
}

void ToggleGroup::Start() {
    EnsureValidState();
}

void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> all = toggles();
    if (all.empty()) return;
    Toggle* firstOn = nullptr;
    for (Toggle* t : all)
        if (t->isOn) {
            firstOn = t;
            break;
        }
    if (!firstOn) {
        if (allowSwitchOff) return;
        firstOn = all.front();
        firstOn->isOn = true;
        firstOn->UpdateGraphic();
        firstOn->onValueChanged.Invoke(true);
    }
    NotifyToggleOn(*firstOn, true);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (Toggle* t : toggles())
        if (t->isOn) return true;
    return false;
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool old = allowSwitchOff;
    // Set refuses to switch off the last toggle that is on while this is false, so the rule is
    // lifted during the loop.
    allowSwitchOff = true;
    for (Toggle* t : toggles())
        t->Set(false, sendCallback);
    allowSwitchOff = old;
}

void ToggleGroup::NotifyToggleOn(Toggle& on, bool sendCallback) {
    for (Toggle* t : toggles()) {
        if (t == &on || !t->isOn) continue;
        // Written directly, so the group's rule in Set is not applied again.
        t->isOn = false;
        t->UpdateGraphic();
        if (sendCallback) t->onValueChanged.Invoke(false);
    }
}

}
