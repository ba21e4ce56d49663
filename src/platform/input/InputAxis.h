#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/input/GamePad.h"
#include "platform/input/KeyCode.h"

namespace engine {

enum class AxisType : int { KeyOrMouseButton, MouseMovement, JoystickAxis };
LEANLINE_REFLECT_ENUM(AxisType, {"KeyOrMouseButton", 0}, {"MouseMovement", 1}, {"JoystickAxis", 2})

// Mouse movement axes: pixels moved this frame, or wheel notches.
enum class MouseAxis : int { X, Y, ScrollWheel };
LEANLINE_REFLECT_ENUM(MouseAxis, {"X", 0}, {"Y", 1}, {"ScrollWheel", 2})

// One entry of the input settings (assets/config/input.json). Several entries
// may share a name (keys and a pad stick for "Horizontal"); the name then reads
// the entry with the largest value.
struct InputAxisSettings {
    std::string name;
    AxisType type = AxisType::KeyOrMouseButton;
    KeyCode negativeButton = KeyCode::None;
    KeyCode positiveButton = KeyCode::None;
    KeyCode altNegativeButton = KeyCode::None;
    KeyCode altPositiveButton = KeyCode::None;
    // Keys: units per second the value falls back to 0 once released.
    float gravity = 0.0f;
    // Values below this size read 0 (sticks, mouse); a stick's value is rescaled
    // so that it still rises smoothly from 0 past the dead zone.
    float dead = 0.001f;
    // Keys: units per second the value moves towards the pressed direction.
    // Mouse and pads: the factor on the device's value.
    float sensitivity = 1.0f;
    // Keys: pressing the opposite direction jumps through 0 at once.
    bool snap = false;
    bool invert = false;
    PadAxis joystickAxis = PadAxis::LeftX;
    MouseAxis mouseAxis = MouseAxis::X;
    // 0: every pad (the largest value wins); 1..n: that pad only.
    int joyNum = 0;
};

// A named input axis: its settings and, for keys, the smoothed value.
class InputAxis {
public:
    explicit InputAxis(InputAxisSettings settings) : settings_(std::move(settings)) {}
    const InputAxisSettings& settings() const { return settings_; }

    // Keys: moves the value towards `target` (-1, 0 or 1) over `seconds`.
    void Step(float target, float seconds);
    // Keys: the smoothed value, 0 inside the dead zone, inverted as set.
    float value() const;
    void Reset() { value_ = 0.0f; }

    // A device value through dead zone, sensitivity and invert. A stick's value
    // is rescaled past the dead zone and kept within -1..1; the mouse's is not.
    float Shape(float deviceValue, bool stick) const;

    // Reads the settings file's text. Broken entries are skipped, each with a
    // line in `problems`; a file that is not JSON or has no "axes" list
    // returns false with the reason in problems.
    static bool Parse(std::string_view text, std::vector<InputAxisSettings>* out,
                      std::vector<std::string>* problems);
    // The game's axes when the settings file is missing or unreadable; the
    // shipped assets/config/input.json holds the same.
    static std::vector<InputAxisSettings> Defaults();

private:
    InputAxisSettings settings_;
    float value_ = 0.0f;
};

}
