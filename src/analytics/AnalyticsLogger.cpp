/*
 * Passes named events to a replaceable sink or, when none is set, to the analytics SDK. Both
 * LogEvent overloads go through Deliver, which drops the event while isReady is false, even if a
 * sink is set. Start begins the dependency check whose callback sets that flag.
 */
#include "analytics/AnalyticsLogger.h"

#include <string>
#include <utility>

#include "platform/core/Debug.h"
#include "platform/services/AnalyticsSdk.h"

namespace leanline {

namespace {

// A function-local static is built on first use, so SetSink also works during another file's
// static initialisation.
AnalyticsLogger::Sink& CurrentSink() {
    static AnalyticsLogger::Sink sink;
    return sink;
}

void Deliver(std::string_view name, const std::string_view* parameterName,
             const std::string_view* parameterValue) {
    if (!AnalyticsLogger::isReady) return;
    // Copied first, so a sink that replaces itself while handling an event stays valid.
    if (AnalyticsLogger::Sink sink = CurrentSink()) {
        // A sink gets empty text for a missing parameter and cannot tell it from an empty one.
        sink(name, parameterName ? *parameterName : std::string_view(),
             parameterValue ? *parameterValue : std::string_view());
        return;
    }
    engine::AnalyticsSdk* sdk = engine::AnalyticsSdk::Get();
    if (!sdk) return;
    if (parameterName)
        sdk->LogEvent(std::string(name), std::string(*parameterName), std::string(*parameterValue));
    else
        sdk->LogEvent(std::string(name));
}

}

void AnalyticsLogger::Start() {
    engine::AnalyticsSdk* sdk = engine::AnalyticsSdk::Get();
    if (!sdk) return;
    // The flag is set in the callback, so events sent before it runs are dropped.
    sdk->CheckAndFixDependenciesAsync([](engine::DependencyStatus status) {
        if (status == engine::DependencyStatus::Available) {
            isReady = true;
            return;
        }
        engine::Debug::LogError(std::string("Could not resolve all analytics dependencies: ") +
                                engine::AnalyticsSdk::StatusName(status));
    });
}

void AnalyticsLogger::LogEvent(std::string_view name) {
    Deliver(name, nullptr, nullptr);
}

void AnalyticsLogger::LogEvent(std::string_view name, std::string_view parameterName,
                               std::string_view parameterValue) {
    Deliver(name, &parameterName, &parameterValue);
}

void AnalyticsLogger::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

bool AnalyticsLogger::hasSink() {
    return static_cast<bool>(CurrentSink());
}

}
