#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// Off-road surfaces raise dust and rolling noise at speed even without slip.
enum class SurfaceType : int { OnRoad = 0, OffRoad = 1 };
LEANLINE_REFLECT_ENUM(SurfaceType, {"OnRoad", 0}, {"OffRoad", 1})

}
