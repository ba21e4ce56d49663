#pragma once

#include "platform/services/CustomAnalytics.h"

namespace engine {

// The engine's analytics on the desktop: events go to the analytics event log
// (channel "engine").
class DesktopCustomAnalytics final : public CustomAnalytics {
public:
    static constexpr const char* kChannel = "engine";
    void Send(const std::string& name) override;
};

}
