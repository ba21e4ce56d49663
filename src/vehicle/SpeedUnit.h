#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// Unit of every speed the bike shows (speedometer, top speed, gear thresholds).
enum class SpeedUnit : int { MPH = 0, KPH = 1 };
LEANLINE_REFLECT_ENUM(SpeedUnit, {"MPH", 0}, {"KPH", 1})

// Metres per second to display units. The miles factor is the rounded 2.237 the
// game has always shown, not the exact 2.23694.
constexpr float SpeedUnitFactor(SpeedUnit unit) {
    return unit == SpeedUnit::KPH ? 3.6f : 2.237f;
}

}
