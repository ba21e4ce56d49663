#pragma once

#include <string>

namespace leanline {

// The race interface's standings rows and fail panel. Implemented by RaceUI
// (race_ui).
class RaceStandingsSeam {
public:
    virtual ~RaceStandingsSeam() = default;
    virtual void RefreshInRaceStandings() = 0;
    virtual void SetFailRace(const std::string& title, const std::string& reason) = 0;
};

}
