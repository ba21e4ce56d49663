// The analytics wrapper's readiness, the career's engine events and the
// capped review prompt, over scripted services.

#include <gtest/gtest.h>

#include "analytics/AnalyticsLogger.h"
#include "analytics/CareerAnalytics.h"
#include "analytics/InAppReviewManager.h"
#include "app/GameComponents.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/services/ScriptedAnalyticsSdk.h"
#include "platform/services/ScriptedCustomAnalytics.h"
#include "platform/services/ScriptedStoreReviewSdk.h"
#include "race/RaceAnalyticsSeam.h"
#include "race/RaceReviewSeam.h"
#include "support/InstallService.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::ScriptedAnalyticsSdk;

// The ready flag is static and would carry over between tests, so it is lowered on both sides and
// each test decides when it rises.
class AnalyticsReadinessTest : public ::testing::Test {
protected:
    AnalyticsReadinessTest() { AnalyticsLogger::isReady = false; }
    ~AnalyticsReadinessTest() override { AnalyticsLogger::isReady = false; }
    engine::test::TestWorld world;
    // Declared after world because members are initialised in order and the scripted SDK is
    // installed into that world's engine. It is in place before a test adds its first component.
    ScriptedAnalyticsSdk* sdk =
        engine::test::InstallService<engine::AnalyticsSdk, ScriptedAnalyticsSdk>(world.engine());
};

TEST_F(AnalyticsReadinessTest, EventsBeforeTheCheckSucceedsAreLostNotQueued) {
    world.Create("Analytics")->AddComponent<AnalyticsLogger>();
    world.Step();
    // One dependency check has been asked for by now. It stays unanswered until ReportCheck, which
    // lets the test log events in between.
    ASSERT_EQ(sdk->checks, 1);
    AnalyticsLogger::LogEvent("level_0_started", "level_0_started", "started");
    AnalyticsLogger::LogEvent("inapp_review_flow_completed");
    EXPECT_TRUE(sdk->events.empty());
    ASSERT_TRUE(sdk->ReportCheck(engine::DependencyStatus::Available));
    EXPECT_TRUE(AnalyticsLogger::isReady);
    // Still empty after the check has succeeded: the two earlier events were dropped, not held
    // back and sent late.
    EXPECT_TRUE(sdk->events.empty());
    AnalyticsLogger::LogEvent("level_1_completed", "level_1_completed", "completed");
    AnalyticsLogger::LogEvent("inapp_review_flow_completed");
    // The last field tells the two forms of LogEvent apart. The call with three arguments records
    // true, while the call with a name alone leaves both parameter strings empty and records
    // false.
    EXPECT_EQ(sdk->events, (std::vector<ScriptedAnalyticsSdk::Event>{
                               {"level_1_completed", "level_1_completed", "completed", true},
                               {"inapp_review_flow_completed", "", "", false}}));
}

TEST_F(AnalyticsReadinessTest, AFailedCheckIsLoggedAndLeavesAnalyticsOff) {
    world.Create("Analytics")->AddComponent<AnalyticsLogger>();
    world.Step();
    // Any event after this answer must be dropped, because the flag stays down. The name of the
    // reported status ends up in the logged error.
    sdk->ReportCheck(engine::DependencyStatus::UnavailableUpdaterequired);
    EXPECT_TRUE(world.log().Contains(
        engine::LogLevel::Error,
        "Could not resolve all analytics dependencies: UnavailableUpdaterequired"));
    AnalyticsLogger::LogEvent("level_0_failed", "level_0_failed", "failed");
    EXPECT_FALSE(AnalyticsLogger::isReady);
    EXPECT_TRUE(sdk->events.empty());
}

TEST_F(AnalyticsReadinessTest, TheRacesLevelEventsReachTheSdkOnceReady) {
    // Registration also fills the seam through which the race logs, so the test can call it just
    // as the race would, without running one.
    RegisterGameComponents();
    ASSERT_NE(RaceAnalyticsSeam::logEvent, nullptr);
    RaceAnalyticsSeam::logEvent("level_2_started", "level_2_started", "started");
    // No AnalyticsLogger component is created in this test, so the flag is raised by hand. Only
    // the event logged after it arrives.
    AnalyticsLogger::isReady = true;
    RaceAnalyticsSeam::logEvent("level_3_completed", "level_3_completed", "completed");
    EXPECT_EQ(sdk->events, (std::vector<ScriptedAnalyticsSdk::Event>{
                               {"level_3_completed", "level_3_completed", "completed", true}}));
}

TEST(CareerAnalyticsTest, TheFirstLevelStartsAsOneAndCompletesAsZero) {
    engine::test::TestWorld world;
    auto* engineAnalytics =
        engine::test::InstallService<engine::CustomAnalytics, engine::ScriptedCustomAnalytics>(
            world.engine());
    // Start and failure names carry the index plus one, but the completion name carries the index
    // itself. Index 0 gives level_1_start and level_0_complete, and index 4 gives level_5_start
    // and level_5_failed. Player numbers are not shifted either.
    CareerAnalytics::LevelStarted(0);
    CareerAnalytics::LevelCompleted(0);
    CareerAnalytics::LevelStarted(4);
    CareerAnalytics::LevelFailed(4);
    CareerAnalytics::LevelPaused();
    CareerAnalytics::LevelSelectionOpened();
    CareerAnalytics::PlayerSelectionOpened();
    CareerAnalytics::PlayerSelected(0);
    CareerAnalytics::RateUsPressed();
    EXPECT_EQ(engineAnalytics->events,
              (std::vector<std::string>{"level_1_start", "level_0_complete", "level_5_start",
                                        "level_5_failed", "pause_level", "level_selection_start",
                                        "player_selection_start", "selected_player_0",
                                        "rate_us_main_menu"}));
}

class InAppReviewManagerTest : public ::testing::Test {
protected:
    // The number of review requests is kept in PlayerPrefs, so the preferences are opened in the
    // test world's own data folder. The ready flag goes up here because these tests look at review
    // events, not at the dependency check.
    InAppReviewManagerTest() {
        RegisterGameComponents();
        engine::PlayerPrefs::Open(world.dataFolder());
        AnalyticsLogger::isReady = true;
    }
    ~InAppReviewManagerTest() override {
        AnalyticsLogger::isReady = false;
        // The destructor body runs before the members are destroyed, so the preferences close
        // while the world still exists.
        engine::PlayerPrefs::Close();
    }
    engine::test::TestWorld world;
    ScriptedAnalyticsSdk* analytics =
        engine::test::InstallService<engine::AnalyticsSdk, ScriptedAnalyticsSdk>(world.engine());
    engine::ScriptedStoreReviewSdk* store =
        engine::test::InstallService<engine::StoreReviewSdk, engine::ScriptedStoreReviewSdk>(
            world.engine());
    // Initialised last, so both scripted services are installed before the component is added.
    InAppReviewManager* manager = world.Create("Review")->AddComponent<InAppReviewManager>();
};

TEST_F(InAppReviewManagerTest, TwoRequestsGoThroughThenTheCapHolds) {
    world.Step();
    ASSERT_EQ(InAppReviewManager::Instance(), manager);
    // Three requests meet a cap of two. The first two each reach the store, launch and send one
    // event. The third leaves all those counts at 2 and logs the message instead. Three frames
    // after each request give its flow time to finish.
    for (int i = 0; i < 3; ++i) {
        RaceReviewSeam::askForReview();  // as the race asks at its end
        world.StepFrames(3);
    }
    EXPECT_EQ(store->requests, 2);
    EXPECT_EQ(store->launches, 2);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IN_APP_REVIEW_ASKED"), 2);
    EXPECT_EQ(world.log().Count("Requests count exceeded..."), 1u);
    EXPECT_EQ(analytics->events.size(), 2u);
    EXPECT_EQ(analytics->events[0].name, "inapp_review_flow_completed");
}

TEST_F(InAppReviewManagerTest, AFailedFlowStillCountsAndSendsNoEvent) {
    world.Step();
    // The flow fails at its first stage, so nothing is launched, yet the stored count already goes
    // to 1.
    store->requestError = "no store";
    manager->AskForReview();
    world.StepFrames(3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IN_APP_REVIEW_ASKED"), 1);
    EXPECT_EQ(store->launches, 0);
    store->requestError.clear();
    // Now the request passes and the launch fails. The launch attempt is counted, the stored count
    // rises to 2, and there is still no completion event.
    store->launchError = "cancelled";
    manager->AskForReview();
    world.StepFrames(3);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IN_APP_REVIEW_ASKED"), 2);
    EXPECT_EQ(store->launches, 1);
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(InAppReviewManagerTest, ALaterCopyStaysInert) {
    world.Step();
    auto* later = world.Create("Review again")->AddComponent<InAppReviewManager>();
    // The step gives the second copy its chance to take over. Instance() must still return the
    // first one, which sits in the persistent scene.
    world.Step();
    EXPECT_EQ(InAppReviewManager::Instance(), manager);
    EXPECT_NE(later, manager);
    EXPECT_EQ(manager->gameObject()->sceneId(), engine::World::kPersistentScene);
}

}
}
