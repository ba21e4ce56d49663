#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace engine::ui {

class Toggle;

// Makes the toggles that name it exclusive: switching one on switches the
// others off. Unless `allowSwitchOff`, the one that is on cannot be switched
// off by clicking it.
class ToggleGroup final : public Behaviour {
public:
    bool allowSwitchOff = false;

    static void Reflect(FieldList<ToggleGroup>& f) {
        f.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff);
    }

    // Settles an authored state: unless switching off is allowed, one toggle
    // ends up on (the first, when none or several are).
    void Start() override;
    void EnsureValidState();

    // The active toggles of this group.
    std::vector<Toggle*> toggles() const;
    bool AnyTogglesOn() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Called by a toggle of the group that switched on.
    void NotifyToggleOn(Toggle& toggle, bool sendCallback = true);
};

}
