/*
 * Holds the dependency check's callback until the test reports a status, and appends logged events
 * in call order. A second check replaces a callback still waiting.
 */
#include "platform/services/ScriptedAnalyticsSdk.h"

#include <utility>

namespace engine {

void ScriptedAnalyticsSdk::CheckAndFixDependenciesAsync(
    std::function<void(DependencyStatus)> done) {
    ++checks;
    pending_ = std::move(done);
}

bool ScriptedAnalyticsSdk::ReportCheck(DependencyStatus status) {
    // Taken out before it is called, so a callback that asks for another check keeps the new one
    // pending.
    auto done = std::move(pending_);
    pending_ = nullptr;
    if (!done) return false;
    done(status);
    return true;
}

void ScriptedAnalyticsSdk::LogEvent(const std::string& name) {
    events.push_back({name, "", "", false});
}

void ScriptedAnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName,
                                    const std::string& parameterValue) {
    events.push_back({name, parameterName, parameterValue, true});
}

}
