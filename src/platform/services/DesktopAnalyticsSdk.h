#pragma once

#include <thread>

#include "platform/services/AnalyticsSdk.h"

namespace engine {

// The desktop analytics SDK: its one dependency is the data folder, checked on
// a worker thread; events go to the analytics event log (channel "sdk").
class DesktopAnalyticsSdk final : public AnalyticsSdk {
public:
    static constexpr const char* kChannel = "sdk";

    ~DesktopAnalyticsSdk() override;
    void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
    void LogEvent(const std::string& name) override;
    void LogEvent(const std::string& name, const std::string& parameterName,
                  const std::string& parameterValue) override;

private:
    std::thread check_;
};

}
