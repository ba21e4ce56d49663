#pragma once

#include <filesystem>
#include <string_view>

namespace engine {

// Where the desktop analytics channels deliver: one JSON line per event,
//   {"time":"2026-12-25T11:57:32.120Z","channel":"engine","name":"pause_level","parameter":null}
// ("parameter" is {"name":…,"value":…} for an event with one), appended to
// "analytics.jsonl" in the data folder. A player who switches analytics off
// in the settings (preference "AnalyticsEnabled" = 0) has nothing written.
// Main thread (the file itself is written under a lock).
class AnalyticsEventLog {
public:
    static constexpr const char* kFileName = "analytics.jsonl";
    static constexpr const char* kEnabledKey = "AnalyticsEnabled";

    static bool enabled();
    static void SetEnabled(bool enabled);
    static std::filesystem::path path();

    // False when switched off or the file cannot be written (logged once).
    static bool Append(std::string_view channel, std::string_view name);
    static bool Append(std::string_view channel, std::string_view name,
                       std::string_view parameterName, std::string_view parameterValue);
};

}
