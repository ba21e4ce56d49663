/*
 * Compares two ranking entries by the one figure the race type counts.
 */
#include "race/Ranker.h"

#include <cmath>
#include <limits>

#include "race/RaceManager.h"

namespace leanline {

namespace {

// NaN compares false with everything, which would break the strict weak ordering std::sort
// requires.
float Key(float value) {
    return std::isnan(value) ? -std::numeric_limits<float>::infinity() : value;
}

int Order(float x, float y) {
    float a = Key(x);
    float b = Key(y);
    return a < b ? -1 : (a > b ? 1 : 0);
}

}

int Ranker::Compare(const Ranker& x, const Ranker& y, RaceType raceType) {
    if (raceType == RaceType::SpeedTrap) return Order(x.speedRecord, y.speedRecord);
    return Order(x.raceCompletion, y.raceCompletion);
}

}
