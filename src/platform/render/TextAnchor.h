#pragma once

#include "platform/core/Reflect.h"

namespace engine {

// Where text sits in its rectangle (UI texts) or around its origin (3D text).
enum class TextAnchor {
    UpperLeft = 0,
    UpperCenter = 1,
    UpperRight = 2,
    MiddleLeft = 3,
    MiddleCenter = 4,
    MiddleRight = 5,
    LowerLeft = 6,
    LowerCenter = 7,
    LowerRight = 8
};
LEANLINE_REFLECT_ENUM(TextAnchor, {"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                      {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5}, {"LowerLeft", 6},
                      {"LowerCenter", 7}, {"LowerRight", 8})

}
