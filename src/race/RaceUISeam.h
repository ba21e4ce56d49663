#pragma once

#include <string>

#include "platform/core/Routine.h"
#include "platform/math/Color.h"

namespace leanline {

// The race's heads-up display, standings and fades, as the race drives them.
// Implemented by RaceUI (race_ui).
class RaceUISeam {
public:
    virtual ~RaceUISeam() = default;
    // Shows the panels of the race manager's current state.
    virtual void UpdateUIPanels() = 0;
    virtual void SetCountDownText(const std::string& value) = 0;
    // Clears the heads-up display but for the finished text.
    virtual void DisableRacePanelChildren() = 0;
    virtual void SetFinishedText(const std::string& word) = 0;
    // A short race message, shown for `seconds` of game time.
    virtual void ShowRaceInfo(const std::string& info, float seconds,
                              const engine::Color& color) = 0;
    // Empty arguments leave their reward line as it is.
    virtual void SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                               const std::string& trackUnlock) = 0;
    // A timed routine; the caller starts it on itself.
    virtual engine::Routine ScreenFadeOut(float speed) = 0;
};

}
