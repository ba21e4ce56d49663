/*
 * Decides frame by frame whether the touch controls show, from a fixed preference or from the kind
 * of input used last, which shown_ remembers.
 */
#include "control/TouchPanelSwitch.h"

namespace leanline {

TouchPanelSwitch::Setting TouchPanelSwitch::FromPreference(std::string_view value) {
    // The match is exact, case included, so "always" ends up as Auto.
    if (value == "Always") return Setting::Always;
    if (value == "Never") return Setting::Never;
    return Setting::Auto;
}

bool TouchPanelSwitch::Update(Setting setting, bool touched, bool keysOrPadUsed) {
    switch (setting) {
        case Setting::Always:
            shown_ = true;
            break;
        case Setting::Never:
            shown_ = false;
            break;
        case Setting::Auto:
            // A frame with neither kind of input leaves shown_ as it was.
            if (touched)
                shown_ = true;
            else if (keysOrPadUsed)
                shown_ = false;
            break;
    }
    return shown_;
}

}
