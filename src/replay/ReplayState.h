#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// What the replay manager does each physics step.
enum class ReplayState : int { Recording = 0, Playing = 1, NONE = 2 };
LEANLINE_REFLECT_ENUM(ReplayState, {"Recording", 0}, {"Playing", 1}, {"NONE", 2})

}
