// The tutorial ride: its lessons one at a time, each waiting for the player.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/GameComponents.h"
#include "career/TutorialGuide.h"
#include "career/TutorialSteps.h"
#include "platform/core/GameObject.h"
#include "platform/data/SceneManager.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "race/RaceManager.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using Step = TutorialSteps::Step;
using engine::KeyCode;
using engine::ScriptedInput;

TEST(TutorialSteps, EachLessonWaitsForItsOwnControl) {
    TutorialSteps::Inputs idle;
    for (Step s : {Step::Start, Step::Throttle, Step::Steer, Step::Brake, Step::Nitro, Step::Camera,
                   Step::Pause, Step::Done})
        EXPECT_FALSE(TutorialSteps::Completed(s, idle)) << static_cast<int>(s);
    TutorialSteps::Inputs in;
    // The value is negative on purpose: the lesson has to accept steering to either side.
    in.steerInput = -0.8f;
    EXPECT_TRUE(TutorialSteps::Completed(Step::Steer, in)) << "either way";
    EXPECT_FALSE(TutorialSteps::Completed(Step::Throttle, in)) << "steering is not throttle";
    // The steering value is still set, so this also shows that a second control in use does not
    // hold a lesson back.
    in.motorInput = 1;
    EXPECT_TRUE(TutorialSteps::Completed(Step::Throttle, in));
    EXPECT_EQ(TutorialSteps::Next(Step::Pause), Step::Done);
    // Done follows itself, so advancing past the end stays there.
    EXPECT_EQ(TutorialSteps::Next(Step::Done), Step::Done);
}

TEST(TutorialGuide, ShowsTheControlsOneAtATimeAndEndsAtTheMenu) {
    engine::test::TestWorld world;
    RegisterGameComponents();
    engine::InputSystem::Get();
    std::string error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Tutorial", &error)) << error;
    world.Step();
    auto* guide = engine::GameObject::Find("Tutorial")->GetComponent<TutorialGuide>();
    ASSERT_NE(guide, nullptr);
    EXPECT_EQ(guide->instructionText->text, TutorialSteps::Text(Step::Start));
    RaceManager* race = RaceManager::instance.get();
    ASSERT_NE(race, nullptr);
    // With a countdown of 0 the race gets under way at once, and the Start lesson then ends
    // without any key.
    race->StartCoroutine(race->Countdown(0));
    // The step passed in is the one that should come next, so the control given belongs to the
    // lesson before it: ride(Step::Steer, UpArrow) performs the throttle lesson. The control is
    // applied before each frame, for at most 600 frames, and a lesson that never ends fails the
    // step check below.
    auto ride = [&](Step until, auto press) {
        for (int i = 0; i < 600 && guide->step() != until; ++i) {
            press(true);
            world.Step();
        }
        // Letting go before the pause keeps this control from being held into the next lesson.
        press(false);
        EXPECT_EQ(guide->step(), until);
        EXPECT_EQ(guide->instructionText->text, TutorialSteps::Text(until));
        world.StepSeconds(1.0);  // the pause between lessons
    };
    auto key = [](KeyCode k) {
        // The key is captured by value, because the parameter is gone by the time the returned
        // function runs.
        return [k](bool down) {
            if (down)
                ScriptedInput::PressKey(k);
            else
                ScriptedInput::ReleaseKey(k);
        };
    };
    ride(Step::Throttle, [](bool) {});
    // The six run from Throttle to Pause; Start and Done are not counted.
    EXPECT_EQ(guide->progressText->text, "1 / 6");
    ride(Step::Steer, key(KeyCode::UpArrow));
    ride(Step::Brake, key(KeyCode::LeftArrow));
    ride(Step::Nitro, key(KeyCode::DownArrow));
    ride(Step::Camera, key(KeyCode::LeftShift));
    // The camera lesson takes a tap instead of a held key, so there is nothing to release when
    // called with false.
    ride(Step::Pause, [](bool down) {
        if (down) ScriptedInput::TapKey(KeyCode::V);
    });
    // One press of the pause key; the guide resumes the race itself.
    ScriptedInput::TapKey(KeyCode::Escape);
    ride(Step::Done, [](bool) {});
    EXPECT_NE(race->_raceState, RaceState::Paused) << "resumed before leaving";
    // Leaving for the menu takes some frames of its own; the limit turns a guide that never leaves
    // into a failure instead of an endless loop.
    for (int i = 0; i < 400 && engine::SceneManager::GetActiveScene().name != "Menu"; ++i)
        world.Step();
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name, "Menu");
    ScriptedInput::ReleaseAll();
}

}
}
