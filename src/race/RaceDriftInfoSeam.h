#pragma once

#include <string>

#include "platform/math/Color.h"

namespace leanline {

// The drift panel's messages. Implemented by RaceUI (race_ui).
class RaceDriftInfoSeam {
public:
    virtual ~RaceDriftInfoSeam() = default;
    virtual void ShowDriftRaceInfo(const std::string& info, const engine::Color& color) = 0;
};

}
