#pragma once

#include <string>

#include "platform/core/Reflect.h"

namespace leanline {

// The names of one racer: the rider's name shown in standings, tags and
// messages, and the vehicle's name authored on its template.
struct RacerDetails {
    std::string racerName;
    std::string vehicleName;

    static void Reflect(engine::FieldList<RacerDetails>& f) {
        f.Field("racerName", &RacerDetails::racerName);
        f.Field("vehicleName", &RacerDetails::vehicleName);
    }
};

}
