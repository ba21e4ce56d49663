#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// How the player came to the race: through the career's levels or a free race.
enum class GameMode : int { CAREER = 0, FREE = 1 };
LEANLINE_REFLECT_ENUM(GameMode, {"CAREER", 0}, {"FREE", 1})

}
