/*
 * Checks that AnalyticsLogger hands each event to whatever sink is set, drops events while there
 * is none, and copes with a sink that replaces itself in the middle of a call. The sink and the
 * ready flag are static, so the fixture raises the flag before a test and clears both afterwards.
 * Without that, one test's sink would stay set after the vector it writes to is gone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AnalyticsLogger.h"

namespace leanline {
namespace {

struct Event {
    std::string name, parameterName, parameterValue;
    bool operator==(const Event&) const = default;
};

class AnalyticsLoggerTest : public ::testing::Test {
protected:
    // The analytics service has confirmed its dependencies.
    AnalyticsLoggerTest() { AnalyticsLogger::isReady = true; }
    ~AnalyticsLoggerTest() override {
        AnalyticsLogger::SetSink(nullptr);
        AnalyticsLogger::isReady = false;
    }
    AnalyticsLogger::Sink Recorder(std::vector<Event>& into) {
        // The arguments are views, so they are copied into owned strings before the call returns.
        // The vector is held by reference and must outlive the sink's last event.
        return [&into](std::string_view n, std::string_view p, std::string_view v) {
            into.push_back({std::string(n), std::string(p), std::string(v)});
        };
    }
};

TEST_F(AnalyticsLoggerTest, EventsReachTheSinkWithTheirParameterAsGiven) {
    std::vector<Event> events;
    AnalyticsLogger::SetSink(Recorder(events));
    AnalyticsLogger::LogEvent("level_3_completed", "level_3_completed", "completed");
    AnalyticsLogger::LogEvent("bike_selected", "bike", "");
    EXPECT_EQ(events, (std::vector<Event>{{"level_3_completed", "level_3_completed", "completed"},
                                          {"bike_selected", "bike", ""}}));
}

TEST_F(AnalyticsLoggerTest, WithoutASinkEventsAreDropped) {
    AnalyticsLogger::SetSink(nullptr);
    EXPECT_FALSE(AnalyticsLogger::hasSink());
    AnalyticsLogger::LogEvent("level_0_started", "level_0_started", "started");

    std::vector<Event> later;
    AnalyticsLogger::SetSink(Recorder(later));
    EXPECT_TRUE(AnalyticsLogger::hasSink());
    EXPECT_TRUE(later.empty());
}

TEST_F(AnalyticsLoggerTest, ASinkMayReplaceItselfWhileHandlingAnEvent) {
    std::vector<Event> second;
    int firstCalls = 0;
    AnalyticsLogger::SetSink([&](std::string_view, std::string_view, std::string_view) {
        ++firstCalls;
        // This replaces the callable that is still running, so LogEvent must keep it alive until
        // it returns. Event "a" therefore only raises the counter, and "b" is the first to reach
        // the recorder.
        AnalyticsLogger::SetSink(Recorder(second));
    });
    AnalyticsLogger::LogEvent("a", "a", "1");
    AnalyticsLogger::LogEvent("b", "b", "2");
    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(second, (std::vector<Event>{{"b", "b", "2"}}));
}

}
}
