#pragma once

#include <functional>
#include <string_view>

namespace leanline {

// Every analytics event of the game goes through LogEvent. The analytics channels
// plug in as the sink; while none is installed (the service is not ready, or a
// build without analytics) events are dropped.
class AnalyticsLogger {
public:
    using Sink = std::function<void(std::string_view name, std::string_view parameterName,
                                    std::string_view parameterValue)>;

    static void LogEvent(std::string_view name, std::string_view parameterName,
                         std::string_view parameterValue);

    // Replaces the sink; an empty one drops events again.
    static void SetSink(Sink sink);
    static bool hasSink();
};

}
