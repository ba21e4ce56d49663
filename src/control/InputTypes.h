#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// Which device family the player's bike reads. Mobile and Automatic both read
// the touch controls.
enum class InputTypes : int { Desktop = 0, Mobile = 1, Automatic = 2 };
LEANLINE_REFLECT_ENUM(InputTypes, {"Desktop", 0}, {"Mobile", 1}, {"Automatic", 2})

// The desktop device read under Desktop.
enum class InputController : int { Keyboard = 0, XboxController = 1 };
LEANLINE_REFLECT_ENUM(InputController, {"Keyboard", 0}, {"XboxController", 1})

// Steering source of the touch controls: the tilt sensor or two on-screen buttons.
enum class MobileSteerType : int { TiltToSteer = 0, TouchSteer = 1 };
LEANLINE_REFLECT_ENUM(MobileSteerType, {"TiltToSteer", 0}, {"TouchSteer", 1})

}
