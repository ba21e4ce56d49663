#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// Skill of a computer opponent: the race holds one value and passes it on to
// the computer driver. The names are also what the preferences store and the
// saved file hold, the odd spelling included.
enum class AiDifficulty : int { Custom = 0, Easy = 1, Meduim = 2, Hard = 3 };
LEANLINE_REFLECT_ENUM(AiDifficulty, {"Custom", 0}, {"Easy", 1}, {"Meduim", 2}, {"Hard", 3})

}
