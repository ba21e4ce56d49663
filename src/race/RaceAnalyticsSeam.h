#pragma once

#include <string_view>

namespace leanline {

// The analytics channel as the race uses it: one event when a level starts and
// one when it ends. It is no scene object: the analytics subsystem sets
// `logEvent` when it registers (RegisterAnalyticsComponents); unset, the events
// are dropped, as they are while no analytics sink is attached.
struct RaceAnalyticsSeam {
    static inline void (*logEvent)(std::string_view name, std::string_view parameterName,
                                   std::string_view parameterValue) = nullptr;
};

}
