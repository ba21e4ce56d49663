/*
 * Looks up the running engine's custom event service, with the desktop one as default, and
 * forwards events to it by name.
 */
#include "platform/services/CustomAnalytics.h"

#include "platform/services/DesktopCustomAnalytics.h"
#include "platform/services/ServiceModule.h"

namespace engine {

CustomAnalytics* CustomAnalytics::Get() {
    return ServiceModule<CustomAnalytics, DesktopCustomAnalytics>();
}

void CustomAnalytics::CustomEvent(const std::string& name) {
    if (CustomAnalytics* service = Get()) service->Send(name);
}

}
