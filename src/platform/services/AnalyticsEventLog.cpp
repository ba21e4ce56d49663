/*
 * Turns each analytics event into one JSON line and appends it to the log file. Both Append
 * overloads take a time-stamped line from Line and hand it to Write, which checks the player's
 * switch, then opens the file and writes to it under one lock.
 */
#include "platform/services/AnalyticsEventLog.h"

#include <chrono>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/data/PlayerPrefs.h"

namespace engine {

namespace {

std::mutex& FileMutex() {
    static std::mutex mutex;
    return mutex;
}

std::string UtcNow() {
    using namespace std::chrono;
    auto now = system_clock::now();
    // Taken from the same `now` as the seconds, so both parts describe one instant; a remainder of
    // 7 prints as ".007Z".
    auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
    std::time_t t = system_clock::to_time_t(now);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[40];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
    char out[48];
    std::snprintf(out, sizeof out, "%s.%03dZ", text, static_cast<int>(ms));
    return out;
}

bool Write(nlohmann::ordered_json line) {
    if (!AnalyticsEventLog::enabled()) return false;
    // An indent of -1 keeps the JSON on one line, and `replace` swaps invalid UTF-8 for a
    // replacement character where the default would throw.
    std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::lock_guard lock(FileMutex());
    std::ofstream out(AnalyticsEventLog::path(), std::ios::app | std::ios::binary);
    if (out) out << text;
    if (out) return true;
    // Read and set while the lock is held, so threads failing together still log one warning.
    static bool reported = false;
    if (!reported) {
        reported = true;
        Debug::LogWarning("Analytics events cannot be written to " +
                          AnalyticsEventLog::path().string());
    }
    return false;
}

nlohmann::ordered_json Line(std::string_view channel, std::string_view name) {
    nlohmann::ordered_json line;
    line["time"] = UtcNow();
    line["channel"] = std::string(channel);
    line["name"] = std::string(name);
    // Set last and up front: ordered_json keeps insertion order, so a later overwrite leaves the
    // key in place.
    line["parameter"] = nullptr;
    return line;
}

}

bool AnalyticsEventLog::enabled() {
    // With no stored preference the default of 1 applies, so logging starts switched on.
    return PlayerPrefs::GetInt(kEnabledKey, 1) != 0;
}

void AnalyticsEventLog::SetEnabled(bool value) {
    PlayerPrefs::SetInt(kEnabledKey, value ? 1 : 0);
}

std::filesystem::path AnalyticsEventLog::path() {
    return Application::persistentDataPath() / kFileName;
}

bool AnalyticsEventLog::Append(std::string_view channel, std::string_view name) {
    return Write(Line(channel, name));
}

bool AnalyticsEventLog::Append(std::string_view channel, std::string_view name,
                               std::string_view parameterName, std::string_view parameterValue) {
    nlohmann::ordered_json line = Line(channel, name);
    line["parameter"] = {{"name", std::string(parameterName)},
                         {"value", std::string(parameterValue)}};
    return Write(std::move(line));
}

}
