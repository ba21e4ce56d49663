// The desktop analytics channels: one JSON line per event in the data folder.

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "platform/data/PlayerPrefs.h"
#include "platform/services/AnalyticsEventLog.h"
#include "platform/services/CustomAnalytics.h"
#include "platform/services/DesktopAnalyticsSdk.h"
#include "platform/services/DesktopStoreReviewSdk.h"
#include "platform/services/StoreReviewSdk.h"
#include "platform/ui/Button.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Reads the log back, one JSON value per line. A broken or blank line makes parse throw and so
// fails the test, while a missing file gives an empty list.
std::vector<nlohmann::json> Lines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(nlohmann::json::parse(line));
    return out;
}

TEST(AnalyticsEventLogTest, BothChannelsAppendOneLinePerEvent) {
    test::TestWorld world;
    // The log is looked for in the folder opened here, so this comes before the first event.
    PlayerPrefs::Open(world.dataFolder());
    CustomAnalytics::CustomEvent("pause_level");
    DesktopAnalyticsSdk sdk;
    sdk.LogEvent("level_2_started", "level_2_started", "started");
    sdk.LogEvent("inapp_review_flow_completed");
    // Both channels write to the same file, and the lines stand in the order of the calls.
    auto lines = Lines(world.dataFolder() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["channel"], "engine");
    EXPECT_EQ(lines[0]["name"], "pause_level");
    // An event sent without a parameter still has the key, with null as its value.
    EXPECT_TRUE(lines[0]["parameter"].is_null());
    EXPECT_EQ(lines[1]["channel"], "sdk");
    // The three-argument form stores the parameter as an object with its name and value.
    EXPECT_EQ(lines[1]["parameter"],
              (nlohmann::json{{"name", "level_2_started"}, {"value", "started"}}));
    EXPECT_TRUE(lines[2]["parameter"].is_null());
    std::string time = lines[0]["time"];
    EXPECT_EQ(time.size(), 24u) << time;  // 2026-12-25T11:57:32.120Z
    EXPECT_EQ(time.back(), 'Z');
    PlayerPrefs::Close();
}

TEST(AnalyticsEventLogTest, APlayerWhoSwitchesAnalyticsOffHasNothingWritten) {
    test::TestWorld world;
    PlayerPrefs::Open(world.dataFolder());
    AnalyticsEventLog::SetEnabled(false);
    // Append tells the caller that nothing was written, and the file is not even created.
    EXPECT_FALSE(AnalyticsEventLog::Append("engine", "pause_level"));
    EXPECT_FALSE(std::filesystem::exists(world.dataFolder() / "analytics.jsonl"));
    AnalyticsEventLog::SetEnabled(true);
    EXPECT_TRUE(AnalyticsEventLog::Append("engine", "pause_level"));
    // One line, not two: the event refused while logging was off is dropped, not kept for later.
    // Switching it on again also leaves the setting on for later tests.
    EXPECT_EQ(Lines(world.dataFolder() / "analytics.jsonl").size(), 1u);
    PlayerPrefs::Close();
}

TEST(AnalyticsEventLogTest, TheDependencyCheckReportsFromAnotherThread) {
    test::TestWorld world;
    DesktopAnalyticsSdk sdk;
    std::atomic<bool> done{false};
    std::thread::id from;
    // Starts as a failure, so that Available can only have come from the callback.
    DependencyStatus status = DependencyStatus::UnavailableOther;
    sdk.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
        status = s;
        from = std::this_thread::get_id();
        // Set last: the atomic store makes the two plain writes above visible to the thread that
        // sees done as true.
        done = true;
    });
    // Waits at most about 400 × 5 ms = 2 s, so a callback that never comes fails the test instead
    // of hanging it.
    for (int i = 0; i < 400 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_TRUE(done);
    EXPECT_EQ(status, DependencyStatus::Available);
    EXPECT_NE(from, std::this_thread::get_id());
}

TEST(StoreReviewDialogTest, TheDesktopFlowShowsARateDialogAndCompletesWhenClosed) {
    test::TestWorld world;
    // An empty string means success here, so the starting value has to be something else to show
    // whether a callback ran.
    std::string requested = "unset", launched = "unset";
    StoreReviewSdk* sdk = StoreReviewSdk::Get();
    sdk->RequestReviewFlow([&](const std::string& e) { requested = e; });
    world.Step();
    EXPECT_EQ(requested, "");
    sdk->LaunchReviewFlow([&](const std::string& e) { launched = e; });
    auto* desktop = static_cast<DesktopStoreReviewSdk*>(sdk);
    ASSERT_NE(desktop->dialog(), nullptr);
    std::vector<ui::Button*> buttons = desktop->dialog()->GetComponentsInChildren<ui::Button>();
    ASSERT_EQ(buttons.size(), 2u);
    world.Step();
    // A frame has passed with the dialog open: the flow waits for the player, not for time.
    EXPECT_EQ(launched, "unset");
    buttons[1]->Press();  // "Not now"
    world.Step();
    // Declining is not an error; the flow ends the same way, with an empty text.
    EXPECT_EQ(launched, "");
    EXPECT_EQ(desktop->dialog(), nullptr);
}

}
}
