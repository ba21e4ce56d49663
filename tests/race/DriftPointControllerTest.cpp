/*
 * Drives the drift scorer with hand-fed frames and checks what it banks, loses and shows. Ride
 * passes speed and frame time straight to Score, so sliding time passes without the game clock
 * moving; the crash cooldown reads that clock, which moves only when the world steps. Points
 * gather in currentDriftPoints and reach totalDriftPoints, multiplied, once the slide has ended
 * for three seconds.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "race/DriftPointController.h"
#include "race/RaceDriftInfoSeam.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

// Records each message in two parallel lists, so texts[i] was shown in colors[i].
struct FakeDriftPanel : engine::Behaviour, RaceDriftInfoSeam {
    std::vector<std::string> texts;
    std::vector<engine::Color> colors;
    void ShowDriftRaceInfo(const std::string& info, const engine::Color& color) override {
        texts.push_back(info);
        colors.push_back(color);
    }
};

class DriftTest : public ::testing::Test {
protected:
    void SetUp() override {
        panel = world.Create("Race UI")->AddComponent<FakeDriftPanel>();
        engine::GameObject* bike = world.Create("Car");
        stats = bike->AddComponent<Statistics>();
        drift = bike->AddComponent<DriftPointController>();
        world.Step();
    }
    // `seconds` of frames at 50 Hz, sliding or not, at `mph`.
    void Ride(float seconds, bool sliding, float mph) {
        drift->drifting = sliding;
        // Adding a half rounds to the nearest frame: 2.9 / 0.02 may come out just under 145, and
        // plain truncation would then drop a frame.
        int frames = static_cast<int>(seconds / 0.02f + 0.5f);
        for (int i = 0; i < frames; ++i)
            drift->Score(mph, 0.02f);
    }
    engine::test::TestWorld world;
    FakeDriftPanel* panel = nullptr;
    Statistics* stats = nullptr;
    DriftPointController* drift = nullptr;
};

TEST_F(DriftTest, ShortSlideIsBankedThreeSecondsLater) {
    Ride(2.0f, true, 30.0f);
    EXPECT_NEAR(drift->currentDriftPoints, 1000.0f, 1.0f);
    Ride(2.9f, false, 30.0f);
    EXPECT_FLOAT_EQ(drift->totalDriftPoints, 0.0f);
    Ride(0.2f, false, 30.0f);
    EXPECT_NEAR(drift->totalDriftPoints, 1000.0f, 1.0f);
    ASSERT_EQ(panel->texts.size(), 1u);
    EXPECT_EQ(panel->texts[0], "+ 1,000");
    EXPECT_EQ(panel->colors[0], engine::Color::green);
}

TEST_F(DriftTest, LongSlideGrowsTheMultiplier) {
    // Points come at 500 a second, so 12 s give 6000, and the multiplier of 3 makes 18000.
    // SuccessfulDrift banks them directly, without the three-second wait.
    Ride(12.0f, true, 40.0f);
    EXPECT_EQ(drift->driftMultiplier, 3);
    drift->SuccessfulDrift();
    EXPECT_NEAR(drift->totalDriftPoints, 18000.0f, 20.0f);
    EXPECT_NEAR(drift->bestDrift, 18000.0f, 20.0f);
    EXPECT_NEAR(drift->longestDrift, 12.0f, 0.05f);
    EXPECT_EQ(drift->driftMultiplier, 1);
}

TEST_F(DriftTest, SlowOrWrongWaySlidesScoreNothing) {
    Ride(2.0f, true, 9.0f);
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 0.0f);
    stats->goingWrongway = true;
    Ride(2.0f, true, 30.0f);
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 0.0f);
}

TEST_F(DriftTest, HardHitLosesTheDriftOncePerSecond) {
    Ride(1.0f, true, 30.0f);
    world.StepFrames(10);  // game time moves past the last crash time
    drift->Hit(6.0f);
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 0.0f);
    EXPECT_EQ(panel->texts.back(), "Drift Failed!");
    // Riding again does not move the game clock, so the next hit falls at the same game time as
    // the first.
    Ride(0.5f, true, 30.0f);
    drift->Hit(10.0f);
    EXPECT_GT(drift->currentDriftPoints, 0.0f) << "a second hit within the second is ignored";
    // 60 frames are 1.2 s, past the one-second cooldown, so it is the low force of 4 that spares
    // the drift.
    world.StepFrames(60);
    drift->Hit(4.0f);
    EXPECT_GT(drift->currentDriftPoints, 0.0f) << "a soft hit keeps the drift";
}

TEST_F(DriftTest, OpenDriftIsBankedAtTheFinishAndBestDriftIsMultiplied) {
    Ride(6.0f, true, 30.0f);  // 3000 points, multiplier 2: 6000
    Ride(3.1f, false, 30.0f);
    EXPECT_NEAR(drift->bestDrift, 6000.0f, 20.0f);
    Ride(5.5f, true, 30.0f);  // 2750 points, multiplier 2: 5500, not better
    Ride(3.1f, false, 30.0f);
    EXPECT_NEAR(drift->bestDrift, 6000.0f, 20.0f);
    Ride(1.0f, true, 30.0f);
    stats->finishedRace = true;
    drift->drifting = false;
    // One frame without sliding is enough once the race is finished; the 500 open points do not
    // wait three seconds.
    drift->Score(30.0f, 0.02f);
    EXPECT_TRUE(drift->countedFinalDrift);
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 0.0f);
}

TEST(DriftOnMotorbike, SwitchesItselfOffOnAMotorbike) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    engine::GameObject* bike = world.Create("Bike");
    // The motorbike must be there first, because the drift component is expected to be off as soon
    // as it is added.
    bike->AddComponent<Motorbike_Controller>();
    auto* drift = bike->AddComponent<DriftPointController>();
    EXPECT_FALSE(drift->enabled());
    drift->SetEnabled(true);
    EXPECT_FALSE(drift->enabled()) << "off again every time it is enabled";
}

}
}
