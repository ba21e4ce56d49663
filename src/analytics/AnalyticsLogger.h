#pragma once

#include <atomic>
#include <functional>
#include <string_view>

#include "platform/core/Behaviour.h"

namespace leanline {

// The game's wrapper of the analytics service SDK: events with a name and at
// most one text parameter. It lives on an object of the first scene; when that
// object starts it asks the SDK to check (and where it can, fix) what it
// depends on. Until the check has succeeded every event is dropped, not queued;
// a failed check is logged once and leaves analytics off for the run.
class AnalyticsLogger : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "AnalyticsLogger";
    using Sink = std::function<void(std::string_view name, std::string_view parameterName,
                                    std::string_view parameterValue)>;

    // Set once the SDK's dependency check reports success (from the SDK's thread).
    static inline std::atomic<bool> isReady{false};

    void Start() override;

    static void LogEvent(std::string_view name);
    static void LogEvent(std::string_view name, std::string_view parameterName,
                         std::string_view parameterValue);

    // Where ready events go instead of the SDK (tests, tools); empty: the SDK.
    static void SetSink(Sink sink);
    static bool hasSink();
};

}
