/*
 * Presses the replay panel's keys over a recorded ride and reads the effect in the replay manager,
 * the race state, the engine's time scale and the panel's own texts. A press goes in through
 * scripted input and needs a world step to be acted on. The longer test is one continuous session:
 * speed, pause and frame carry over from key to key, so the order of the presses matters.
 */
#include "replay/ReplayControls.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Text.h"
#include "replay/ReplayManager.h"
#include "replay/ReplayTestSupport.h"

namespace leanline {
namespace {

using engine::KeyCode;
using engine::ScriptedInput;
using test::FloatingBike;

// The replay panel's keys over a recorded race of one bike.
class ReplayControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::InputSystem::Get();
        race = test::IdleRaceManager(world);
        replay = race->gameObject()->AddComponent<ReplayManager>();
        controls = world.Create("RaceHUD")->AddComponent<ReplayControls>();
        replayButton = world.Create("Replay Button");
        controls->replayButtons.emplace_back(replayButton);
        controls->speedText = world.Create("Speed")->AddComponent<engine::ui::Text>();
        controls->statusText = world.Create("Status")->AddComponent<engine::ui::Text>();
        world.Step();
        replay->GetRacersAndStartRecording({bike.stats});
        world.StepFrames(200);
        race->EndRace(2);  // the recording stops
        // Set directly, so both tests begin at a finished race, the state that R leaves for Replay
        // and Escape returns to.
        race->_raceState = RaceState::Complete;
    }
    void Tap(KeyCode key) {
        ScriptedInput::TapKey(key);
        world.Step();
    }

    // Declared before the bike that is built from it: members are destroyed in reverse order, so
    // the world outlives the bike.
    engine::test::TestWorld world;
    FloatingBike bike{world, "SportBike_Player", {0, 1, 0}, {0, 0, 20}};
    RaceManager* race = nullptr;
    ReplayManager* replay = nullptr;
    ReplayControls* controls = nullptr;
    engine::GameObject* replayButton = nullptr;
};

TEST_F(ReplayControlsTest, EveryControlHasItsKey) {
    world.Step();
    EXPECT_TRUE(replayButton->activeSelf());  // there is a replay to watch
    Tap(KeyCode::R);
    ASSERT_EQ(race->_raceState, RaceState::Replay);
    EXPECT_EQ(replay->replayState, ReplayState::Playing);
    world.StepFrames(20);
    EXPECT_EQ(controls->speedText->text, "x1");

    struct Case {
        KeyCode key;
        int speed;
        float timeScale;
        const char* label;
    };
    // Each row starts from what the row before it left. RightArrow gives speed 2, then Alpha2 asks
    // for 2 again and so falls back to 1. DownArrow halves the time scale and leaves the speed at
    // 1. Moving a row changes what the later ones should expect.
    const Case cases[] = {
        {KeyCode::RightArrow, 2, 1.0f, "x2"},        {KeyCode::Alpha2, 1, 1.0f, "x1"},
        {KeyCode::UpArrow, 4, 1.0f, "x4"},           {KeyCode::Alpha4, 1, 1.0f, "x1"},
        {KeyCode::DownArrow, 1, 0.5f, "SLOW"},       {KeyCode::DownArrow, 1, 1.0f, "x1"},
        {KeyCode::Space, 0, 0.0f, "PAUSED"},         {KeyCode::Space, 1, 1.0f, "x1"},
        {KeyCode::LeftArrow, -2, 1.0f, "REWIND x2"},
    };
    for (const Case& c : cases) {
        Tap(c.key);
        world.Step();
        EXPECT_EQ(replay->PlaybackSpeed, c.speed) << c.label;
        EXPECT_EQ(engine::Time::timeScale(), c.timeScale) << c.label;
        EXPECT_EQ(controls->speedText->text, c.label);
    }
    // The last row left a rewind at -2 running and Tap also steps the world, so the frame is only
    // bounded here.
    Tap(KeyCode::Home);
    EXPECT_LE(replay->CurrentFrame, 2);

    Tap(KeyCode::S);
    EXPECT_EQ(controls->statusText->text.rfind("Saved ", 0), 0u) << controls->statusText->text;
    // A default-constructed directory_iterator is the end marker, so this counts the folder's
    // entries; one is right only if the folder held nothing before.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(
                                engine::Application::persistentDataPath() / "Replays"),
                            std::filesystem::directory_iterator()),
              1);

    Tap(KeyCode::Escape);
    EXPECT_EQ(race->_raceState, RaceState::Complete);
    EXPECT_EQ(replay->PlaybackSpeed, 1);
}

TEST_F(ReplayControlsTest, WithNothingRecordedTheReplayButtonsHideAndTheKeyDoesNothing) {
    // Only the count is zeroed, and that alone must hide the button and keep R from leaving
    // Complete.
    replay->TotalFrames = 0;
    world.Step();
    EXPECT_FALSE(replayButton->activeSelf());
    Tap(KeyCode::R);
    EXPECT_EQ(race->_raceState, RaceState::Complete);
}

}
}
