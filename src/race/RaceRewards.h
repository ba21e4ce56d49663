#pragma once

#include <string>

#include "platform/core/Reflect.h"

namespace leanline {

// What one finishing place pays: an amount of race currency and the unlock of a
// vehicle and of a track, each named by its preferences key (empty for none).
struct RaceRewards {
    int currency = 0;
    std::string vehicleUnlock;
    std::string trackUnlock;

    static void Reflect(engine::FieldList<RaceRewards>& f) {
        f.Field("currency", &RaceRewards::currency);
        f.Field("vehicleUnlock", &RaceRewards::vehicleUnlock);
        f.Field("trackUnlock", &RaceRewards::trackUnlock);
    }
};

}
