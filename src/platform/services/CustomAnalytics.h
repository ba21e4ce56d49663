#pragma once

#include <string>

#include "platform/core/EngineModule.h"

namespace engine {

// The engine's own analytics service: custom events by name, no parameters.
class CustomAnalytics : public EngineModule {
public:
    // The service of the running engine: a test's double added as a module,
    // else the desktop one, made on first use. Null without an engine.
    static CustomAnalytics* Get();
    // Sends through the running engine's service; nothing without an engine.
    static void CustomEvent(const std::string& name);

    virtual void Send(const std::string& name) = 0;
};

}
