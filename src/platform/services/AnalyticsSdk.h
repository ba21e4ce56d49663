#pragma once

#include <functional>
#include <string>

#include "platform/core/EngineModule.h"

namespace engine {

// What the analytics SDK's dependency check reports.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdaterequired,
    UnavailableUpdating,
    UnavailableOther
};

// The analytics service SDK, as the game sees it: an asynchronous check (and
// repair) of what it depends on, then events by name with at most one string
// parameter. The check reports on a thread of the SDK's choosing.
class AnalyticsSdk : public EngineModule {
public:
    // The SDK of the running engine: a test's double added as a module, else
    // the desktop one, made on first use. Null without an engine.
    static AnalyticsSdk* Get();
    static const char* StatusName(DependencyStatus status);

    virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(const std::string& name) = 0;
    virtual void LogEvent(const std::string& name, const std::string& parameterName,
                          const std::string& parameterValue) = 0;
};

}
