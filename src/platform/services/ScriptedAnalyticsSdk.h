#pragma once

#include <string>
#include <vector>

#include "platform/services/AnalyticsSdk.h"

namespace engine {

// The analytics SDK for tests: the dependency check reports when the test says
// (on the test's thread), events are recorded.
class ScriptedAnalyticsSdk final : public AnalyticsSdk {
public:
    struct Event {
        std::string name, parameterName, parameterValue;
        bool hasParameter = false;
        bool operator==(const Event&) const = default;
    };

    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override;

    // Reports the pending check; false when none was asked for.
    bool ReportCheck(DependencyStatus status);

    int checks = 0;
    std::vector<Event> events;

private:
    std::function<void(DependencyStatus)> pending_;
};

}
