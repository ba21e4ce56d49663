/*
 * Maps a difficulty to a computer driver's gains, drawing the varied ones from the caller's random
 * stream, so the same stream state gives the same driver.
 */
#include "control/DifficultyTable.h"

#include "platform/core/Random.h"

namespace leanline {

bool DifficultyTable::Apply(AiDifficulty difficulty, DriverGains& gains,
                            engine::RandomStream& random) {
    switch (difficulty) {
        case AiDifficulty::Easy:
            gains.accelerationSensitivity = 0.5f;
            gains.brakeSensitivity = 0.5f;
            // Wander is the depth of the throttle fluctuation: at 0.5 the drive command varies
            // between half and full strength.
            gains.accelerationWander = random.Range(0.5f, 0.75f);
            gains.nitroProbability = random.Range(0.0f, 0.25f);
            return true;
        case AiDifficulty::Meduim:
            gains.accelerationSensitivity = 0.8f;
            gains.brakeSensitivity = 0.8f;
            gains.accelerationWander = random.Range(0.1f, 0.25f);
            gains.nitroProbability = random.Range(0.25f, 0.75f);
            return true;
        case AiDifficulty::Hard:
            gains.accelerationSensitivity = 1.0f;
            gains.brakeSensitivity = 1.0f;
            // Hard makes one draw where the other rows make two, so the difficulty also affects
            // what the stream yields next.
            gains.accelerationWander = 0.0f;
            gains.nitroProbability = random.Range(0.5f, 1.0f);
            return true;
        // Custom writes nothing and draws nothing.
        case AiDifficulty::Custom:
            break;
    }
    return false;
}

}
