#pragma once

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace leanline {

enum class RaceType : int;

// One entry of the ranking, and the comparison the ranking sorts by: the
// summed speed-trap speeds in a speed-trap race, the race completion otherwise.
struct Ranker {
    engine::Ref<engine::GameObject> racer;
    float raceCompletion = 0.0f;
    float speedRecord = 0.0f;

    // Negative when x ranks below y, 0 when equal, positive when above. A value
    // that is not a number ranks below every number, so sorting stays well defined.
    static int Compare(const Ranker& x, const Ranker& y, RaceType raceType);
};

}
