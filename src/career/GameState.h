#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// Where a career level stands. `Paused` is never entered: pausing only stops time.
enum class GameState : int { Paused = 0, Playing = 1, Failed = 2, Won = 3 };
LEANLINE_REFLECT_ENUM(GameState, {"Paused", 0}, {"Playing", 1}, {"Failed", 2}, {"Won", 3})

}
