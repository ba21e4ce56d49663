/*
 * Checks how real frame times turn into game time and fixed steps. A table of frame lengths and
 * time scales drives one parameterised test, which counts FixedUpdate calls; a second test reads
 * the clocks directly while the time scale is 0 and then 2.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Time.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

class StepCounter : public Behaviour {
public:
    int fixedSteps = 0;
    float fixedDelta = 0.0f;
    void FixedUpdate() override {
        ++fixedSteps;
        // Read inside FixedUpdate, deltaTime has to give the fixed step of 0.02 s, whatever the
        // frame's own length.
        fixedDelta = Time::deltaTime();
    }
};

struct StepCase {
    const char* name;
    std::vector<double> frames;  // real seconds per frame
    float timeScale;
    int expectedSteps;
};

class FixedStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(FixedStepTest, StepsFollowAccumulatedGameTime) {
    test::TestWorld world;
    auto* counter = world.Create("Counter")->AddComponent<StepCounter>();
    world.Step(0.0);  // Start runs; no time passes
    Time::SetTimeScale(GetParam().timeScale);
    for (double dt : GetParam().frames)
        world.Step(dt);
    EXPECT_EQ(counter->fixedSteps, GetParam().expectedSteps);
    // With no step taken, fixedDelta still holds its initial 0 and says nothing.
    if (counter->fixedSteps > 0) {
        EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);
    }
}

// Expected steps are the scaled time divided by 0.02 s, rounded down: six frames of 1/60 s make
// 0.1 s and 5 steps, and a 1 s frame cut to 1/3 s makes 16.67, so 16.
INSTANTIATE_TEST_SUITE_P(
    Frames, FixedStepTest,
    ::testing::Values(
        StepCase{"OnePerFrameAt50Hz", {0.02, 0.02, 0.02, 0.02, 0.02}, 1.0f, 5},
        StepCase{"At60HzFiveStepsInSixFrames", std::vector<double>(6, 1.0 / 60), 1.0f, 5},
        StepCase{"At144HzStepsCatchUp", std::vector<double>(144, 1.0 / 144), 1.0f, 50},
        StepCase{"LongFrameIsCappedAtOneThird", {1.0}, 1.0f, 16},
        StepCase{"HalfSpeed", std::vector<double>(10, 0.02), 0.5f, 5},
        StepCase{"TimeScaleZeroHaltsPhysics", std::vector<double>(10, 0.02), 0.0f, 0},
        StepCase{"NegativeFrameTimeCountsAsZero", {-1.0, 0.02}, 1.0f, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TimeTest, ClocksUnderTimeScale) {
    test::TestWorld world;
    Time::SetTimeScale(0.0f);
    world.StepFrames(5);
    EXPECT_DOUBLE_EQ(Time::time(), 0.0);
    EXPECT_NEAR(Time::unscaledTime(), 0.1, 1e-9);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.02f);
    EXPECT_EQ(Time::frameCount(), 5);
    Time::SetTimeScale(2.0f);
    world.Step();
    // Only the last frame counts, at double speed: 0.02 * 2. The five halted frames added nothing.
    EXPECT_NEAR(Time::time(), 0.04, 1e-9);
}

}
}
