#pragma once

#include "race/AiDifficulty.h"

namespace engine {
class GameObject;
}

namespace leanline {

// Who rides a racer: the player's controls or the computer driver.
enum class RacerDriverKind : int { Player, Computer };

// A racer's driver, as the race switches it: on and off when the computer takes
// over from the player and back, and the computer's skill. Implemented by
// PlayerControl and OpponentControl (control).
class RacerDriverSeam {
public:
    virtual ~RacerDriverSeam() = default;
    virtual RacerDriverKind driverKind() const = 0;
    // Switches the driver's component on or off.
    virtual void SetDriving(bool on) = 0;
    // The computer driver's skill; the player's controls have none.
    virtual void SetDifficulty(AiDifficulty) {}

    // The driver of `kind` on `racer`, or null.
    static RacerDriverSeam* Find(const engine::GameObject& racer, RacerDriverKind kind);
    // Gives `racer` a new driver of `kind`, through the maker the control
    // subsystem sets when it registers its components; null without one.
    static RacerDriverSeam* Add(engine::GameObject& racer, RacerDriverKind kind);
    static inline RacerDriverSeam* (*maker)(engine::GameObject& racer,
                                            RacerDriverKind kind) = nullptr;
};

}
