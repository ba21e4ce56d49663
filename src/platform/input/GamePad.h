#pragma once

#include "platform/core/Reflect.h"

namespace engine {

// Analogue controls of a standard game pad. Sticks read -1..1 with +X right and
// +Y down (pull back on the left stick for positive LeftY); triggers read 0..1.
// `Triggers` is the two triggers as one axis: right trigger positive, left negative.
enum class PadAxis : int { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Triggers };
LEANLINE_REFLECT_ENUM(PadAxis, {"LeftX", 0}, {"LeftY", 1}, {"RightX", 2}, {"RightY", 3},
                      {"LeftTrigger", 4}, {"RightTrigger", 5}, {"Triggers", 6})

// Axes a pad reports; Triggers is worked out from the two triggers.
inline constexpr int kPadPhysicalAxes = 6;

// Button numbers of the standard pad (JoystickButtonN uses these).
enum class PadButton : int {
    A = 0,
    B = 1,
    X = 2,
    Y = 3,
    LeftShoulder = 4,
    RightShoulder = 5,
    Back = 6,
    Start = 7,
    LeftStick = 8,
    RightStick = 9,
    Guide = 10,
    DPadUp = 11,
    DPadDown = 12,
    DPadLeft = 13,
    DPadRight = 14,
    Misc = 15,
    Paddle1 = 16,
    Paddle2 = 17,
    Paddle3 = 18,
    Paddle4 = 19,
};

}
