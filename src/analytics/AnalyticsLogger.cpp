#include "analytics/AnalyticsLogger.h"

#include <utility>

namespace leanline {

namespace {
AnalyticsLogger::Sink& CurrentSink() {
    static AnalyticsLogger::Sink sink;
    return sink;
}
}

void AnalyticsLogger::LogEvent(std::string_view name, std::string_view parameterName,
                               std::string_view parameterValue) {
    // Copied first, so a sink that replaces itself while handling an event stays valid.
    if (Sink sink = CurrentSink()) sink(name, parameterName, parameterValue);
}

void AnalyticsLogger::SetSink(Sink sink) {
    CurrentSink() = std::move(sink);
}

bool AnalyticsLogger::hasSink() {
    return static_cast<bool>(CurrentSink());
}

}
