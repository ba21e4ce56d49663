#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// The role of an on-screen button. The first six are held controls read as
// values; the last three act on a click.
enum class ButtonAction : int {
    Accelerate = 0,
    Brake = 1,
    Handbrake = 2,
    SteerLeft = 3,
    SteerRight = 4,
    Nitro = 5,
    SwitchCamera = 6,
    Respawn = 7,
    Pause = 8
};
LEANLINE_REFLECT_ENUM(ButtonAction, {"Accelerate", 0}, {"Brake", 1}, {"Handbrake", 2},
                      {"SteerLeft", 3}, {"SteerRight", 4}, {"Nitro", 5}, {"SwitchCamera", 6},
                      {"Respawn", 7}, {"Pause", 8})

}
