#pragma once

#include <string>

#include "platform/math/Color.h"
#include "race/AiDifficulty.h"

namespace engine {
class GameObject;
}

namespace leanline {

// Partners of racer placement, knock-outs, the time-trial start and drift scoring, implemented by
// the components of the subsystems that own them and found on the objects involved. A partner that
// is missing is skipped.

// A floating name tag or pointer marker that follows a racer (RacerName,
// RacerPointer), found on the marker made from its template.
class RacerMarkerSeam {
public:
    virtual ~RacerMarkerSeam() = default;
    virtual void SetTarget(engine::GameObject* racer) = 0;
    // Name tags read the racer's name here; pointers need nothing.
    virtual void Initialize() {}
};

// A racer's computer driver (OpponentControl).
class RacerDriverSeam {
public:
    virtual ~RacerDriverSeam() = default;
    virtual void SetDifficulty(AiDifficulty difficulty) = 0;
};

// The race UI's standings rows and fail panel (RaceUI).
class RaceStandingsSeam {
public:
    virtual ~RaceStandingsSeam() = default;
    virtual void RefreshInRaceStandings() = 0;
    virtual void SetFailRace(const std::string& title, const std::string& reason) = 0;
};

// The drift panel's messages (RaceUI).
class RaceDriftInfoSeam {
public:
    virtual ~RaceDriftInfoSeam() = default;
    virtual void ShowDriftRaceInfo(const std::string& info, const engine::Color& color) = 0;
};

// A racer's ghost recorder (GhostVehicle): recording of the first lap begins.
class RacerGhostRecorderSeam {
public:
    virtual ~RacerGhostRecorderSeam() = default;
    virtual void SetRecord(bool record) = 0;
};

// How far the replay has played (ReplayManager), on the race manager's object.
class RaceReplayProgressSeam {
public:
    virtual ~RaceReplayProgressSeam() = default;
    // The played fraction, 0 to 1.
    virtual float PlayedFraction() const = 0;
};

}
