#pragma once

#include <string>
#include <vector>

#include "platform/services/CustomAnalytics.h"

namespace engine {

// The engine's analytics for tests: records the event names.
class ScriptedCustomAnalytics final : public CustomAnalytics {
public:
    void Send(const std::string& name) override { events.push_back(name); }
    std::vector<std::string> events;
};

}
