/*
 * Writes each event name to the analytics event log under kChannel.
 */
#include "platform/services/DesktopCustomAnalytics.h"

#include "platform/services/AnalyticsEventLog.h"

namespace engine {

void DesktopCustomAnalytics::Send(const std::string& name) {
    AnalyticsEventLog::Append(kChannel, name);
}

}
