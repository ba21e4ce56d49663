#pragma once

#include <string_view>

namespace leanline {

// When the touch controls are on screen: on a phone from the start, on a
// desktop only once a finger touched the screen, and hidden again as soon as
// keys or a game pad are used; the "TouchControls" preference may fix it to
// "Always" or "Never" (anything else, or nothing, is "Auto").
class TouchPanelSwitch {
public:
    enum class Setting { Auto, Always, Never };
    static Setting FromPreference(std::string_view value);

    // `touchScreenFirst`: the device is a phone or tablet, touch is the default.
    explicit TouchPanelSwitch(bool touchScreenFirst = false) : shown_(touchScreenFirst) {}

    // One frame: a finger was on the screen, keys or a pad were used. Touch
    // wins a frame that has both, so a thumb on a pad-holding tablet keeps
    // its buttons. Returns whether the touch controls show now.
    bool Update(Setting setting, bool touched, bool keysOrPadUsed);
    bool shown() const { return shown_; }

private:
    bool shown_;
};

}
