/*
 * Points the race's event hook at AnalyticsLogger::LogEvent; the pointer's type selects the
 * overload.
 */
#include "analytics/AnalyticsComponents.h"

#include "analytics/AnalyticsLogger.h"
#include "race/RaceAnalyticsSeam.h"

namespace leanline {

void RegisterAnalyticsComponents() {
    RaceAnalyticsSeam::logEvent = &AnalyticsLogger::LogEvent;
}

}
