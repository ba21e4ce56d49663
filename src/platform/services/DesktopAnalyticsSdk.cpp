/*
 * Checks on a thread of its own that the data folder is usable, and writes events to the shared
 * log under this SDK's channel. One check runs at a time.
 */
#include "platform/services/DesktopAnalyticsSdk.h"

#include <filesystem>
#include <utility>

#include "platform/core/Application.h"
#include "platform/services/AnalyticsEventLog.h"

namespace engine {

DesktopAnalyticsSdk::~DesktopAnalyticsSdk() {
    // Destroying a std::thread that is still joinable ends the program.
    if (check_.joinable()) check_.join();
}

void DesktopAnalyticsSdk::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
    // Assigning over a joinable thread would also end the program, so a second request blocks
    // until the first check and its callback finish.
    if (check_.joinable()) check_.join();
    std::filesystem::path folder = Application::persistentDataPath();
    check_ = std::thread([folder, done = std::move(done)] {
        std::error_code error;
        // The fix: the data folder is made when it is missing.
        std::filesystem::create_directories(folder, error);
        // The folder itself decides the result, so one that already existed counts as usable.
        bool usable = std::filesystem::is_directory(folder, error);
        if (done) done(usable ? DependencyStatus::Available : DependencyStatus::UnavailableMissing);
    });
}

void DesktopAnalyticsSdk::LogEvent(const std::string& name) {
    AnalyticsEventLog::Append(kChannel, name);
}

void DesktopAnalyticsSdk::LogEvent(const std::string& name, const std::string& parameterName,
                                   const std::string& parameterValue) {
    AnalyticsEventLog::Append(kChannel, name, parameterName, parameterValue);
}

}
