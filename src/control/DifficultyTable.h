#pragma once

#include "control/AiDifficulty.h"

namespace engine {
class RandomStream;
}

namespace leanline {

// The four gains a difficulty sets on a computer driver.
struct DriverGains {
    float accelerationSensitivity = 1.0f;
    float brakeSensitivity = 1.0f;
    float accelerationWander = 0.1f;
    float nitroProbability = 0.5f;
};

// The difficulty table. Easy drivers accelerate and brake at half gain with a
// deep throttle fluctuation and rarely fire nitro; hard drivers use full gain,
// a steady throttle and fire nitro at least half of the time.
class DifficultyTable {
public:
    // Writes the row of `difficulty` into `gains`, random entries drawn
    // uniformly over their closed range from `random`. Custom leaves the
    // authored gains and returns false.
    static bool Apply(AiDifficulty difficulty, DriverGains& gains, engine::RandomStream& random);
};

}
