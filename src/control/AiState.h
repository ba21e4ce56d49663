#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// What a computer driver is doing: riding its line, or passing a racer ahead.
enum class AiState : int { FollowingPath = 0, Overtaking = 1 };
LEANLINE_REFLECT_ENUM(AiState, {"FollowingPath", 0}, {"Overtaking", 1})

}
