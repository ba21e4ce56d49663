/*
 * Checks that driver settings written in a track's scene reach the computer riders of that track.
 * Each test builds a tiny scene from JSON, adds a rider to the same world and steps once, after
 * which the values can be read from the driver and its progress tracker. The tuning has to be in
 * the world before that step, because riders take it over as they start. Without a tuning, or
 * after a refused one, riders keep their own values.
 */
#include "control/DriverTuning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "app/GameComponents.h"
#include "control/OpponentControl.h"
#include "platform/core/DataValue.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/data/SceneFile.h"
#include "race/ProgressTracker.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::DataValue;
using engine::GameObject;
using engine::SceneFile;

class DriverTuningTest : public ::testing::Test {
protected:
    engine::test::TestWorld world;

    void SetUp() override {
        // Component types must be registered before a scene is built, since the JSON names them
        // only by their type.
        RegisterGameComponents();
        engine::Random::InitState(3);
    }

    // A track scene holding only its driver tuning, built as the game loads it.
    SceneFile::Result Load(const std::string& fields) {
        // The fields text is pasted into the JSON unchanged, so it has to be a complete object
        // with its braces.
        std::string error;
        auto file = DataValue::Parse(R"({ "objects": [ { "name": "Driver Tuning",
            "components": [ { "type": "DriverTuning", "fields": )" +
                                         fields + " } ] } ] }",
                                     &error);
        EXPECT_TRUE(file) << error;
        SceneFile::Result result =
            SceneFile::Build(*file, "track.json", world.world().activeSceneId());
        // Building alone does not make the objects active, so each root is activated here. The
        // result is returned even for a refused scene, so that callers can check its message.
        for (GameObject* root : result.roots)
            world.world().Activate(*root);
        return result;
    }

    // A computer rider: its statistics, progress tracker and driver.
    OpponentControl* Rider() {
        // The rider has not started when this returns, so a test can still change its values
        // before the first step.
        GameObject* go = world.Create("Rider");
        go->AddComponent<Statistics>();
        go->AddComponent<ProgressTracker>();
        return go->AddComponent<OpponentControl>();
    }
};

TEST_F(DriverTuningTest, ATracksTuningReachesEveryDriverThatStartsThere) {
    auto scene = Load(R"({ "steerSensitivity": 0.02, "cautionSpeed": 0.55, "cautionAngle": 60,
        "cautionAmount": 12, "maxWanderDistance": 1.5, "lookAheadForTargetOffset": 14,
        "lookAheadForTargetFactor": 0.2, "lookAheadForSpeedOffset": 30,
        "lookAheadForSpeedFactor": 0.8 })");
    ASSERT_TRUE(scene.ok()) << scene.message();
    OpponentControl* driver = Rider();
    world.Step();
    EXPECT_FLOAT_EQ(driver->steerSensitivity, 0.02f);
    EXPECT_FLOAT_EQ(driver->cautionSpeed, 0.55f);
    EXPECT_FLOAT_EQ(driver->cautionAngle, 60.0f);
    EXPECT_FLOAT_EQ(driver->cautionAmount, 12.0f);
    EXPECT_FLOAT_EQ(driver->maxWanderDistance, 1.5f);
    const auto* tracker = driver->GetComponent<ProgressTracker>();
    EXPECT_FLOAT_EQ(tracker->lookAheadForTargetOffset, 14.0f);
    EXPECT_FLOAT_EQ(tracker->lookAheadForTargetFactor, 0.2f);
    EXPECT_FLOAT_EQ(tracker->lookAheadForSpeedOffset, 30.0f);
    EXPECT_FLOAT_EQ(tracker->lookAheadForSpeedFactor, 0.8f);
}

TEST_F(DriverTuningTest, WithoutATuningTheTemplatesValuesStay) {
    OpponentControl* driver = Rider();
    // This differs from the driver's default of 0.3, so a driver that fell back to its defaults on
    // starting would be noticed.
    driver->cautionSpeed = 0.42f;
    driver->GetComponent<ProgressTracker>()->lookAheadForSpeedOffset = 27.0f;
    world.Step();
    EXPECT_FLOAT_EQ(driver->cautionSpeed, 0.42f);
    EXPECT_FLOAT_EQ(driver->GetComponent<ProgressTracker>()->lookAheadForSpeedOffset, 27.0f);
}

TEST_F(DriverTuningTest, ATuningOutsideTheDriversRangesIsRefusedNamingTheField) {
    // Each case has one bad field: a number outside its range, text in place of a number, or a
    // name that the tuning does not have.
    const struct {
        const char* fields;
        const char* field;
    } cases[] = {
        {R"({ "cautionSpeed": 1.5 })", "cautionSpeed"},
        {R"({ "steerSensitivity": -0.01 })", "steerSensitivity"},
        {R"({ "cautionAngle": 400 })", "cautionAngle"},
        {R"({ "lookAheadForTargetOffset": -5 })", "lookAheadForTargetOffset"},
        {R"({ "lookAheadForSpeedFactor": 50 })", "lookAheadForSpeedFactor"},
        {R"({ "cautionAmount": "lots" })", "cautionAmount"},
        {R"({ "topSpeed": 90 })", "topSpeed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fields);
        auto scene = Load(c.fields);
        EXPECT_FALSE(scene.ok());
        // The message must name the field, so that whoever edits a track can find the entry at
        // fault.
        EXPECT_NE(scene.message().find(c.field), std::string::npos) << scene.message();
    }
    // Nothing of a refused scene is left for a driver to take its tuning from.
    OpponentControl* driver = Rider();
    // The refused scenes were loaded into this same world. Had the first one left its tuning
    // behind, the driver would not be at its default of 0.3.
    world.Step();
    EXPECT_FLOAT_EQ(driver->cautionSpeed, 0.3f);
}

// Goes through the registered fields instead of a fixed list, so a field added later is covered
// too. Each needs finite limits with the lower one strictly below the upper.
TEST(DriverTuningFields, EveryOneHasABoundedRangeFromTheDriver) {
    for (const engine::FieldInfo& tuned : engine::FieldsOf<DriverTuning>()) {
        SCOPED_TRACE(tuned.name);
        EXPECT_TRUE(std::isfinite(tuned.meta.min) && std::isfinite(tuned.meta.max));
        EXPECT_LT(tuned.meta.min, tuned.meta.max);
    }
}

}
}
