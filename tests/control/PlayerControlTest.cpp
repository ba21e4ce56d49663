/*
 * Runs the player's controls with scripted keys, pad, tilt and touch buttons, and reads the result
 * from the bike, the camera and the race. SetUp makes the binding table and the camera; Rider then
 * builds the bike and its controls and steps once, so whatever the start-up reads, such as
 * preferences or a missing binding table, must be arranged before Rider is called. Scripted input
 * stays as set until the test changes it. One frame lasts 0.02 s, and a newly used pad needs a
 * frame to become the active device before its values reach the bike.
 */
#include "control/PlayerControl.h"

#include <gtest/gtest.h>

#include "app/GameComponents.h"

#include <string>
#include <vector>

#include "camera/PlayerCamera.h"
#include "control/InputManager.h"
#include "platform/core/Behaviour.h"
#include "platform/core/LayerMask.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/input/GamePad.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/physics/Rigidbody.h"
#include "race/ChildCameraPosition.h"
#include "race/RaceManager.h"
#include "race/RaceUISeam.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

using engine::KeyCode;
using engine::ScriptedInput;

// Sees the race put the player's bike back on the track: a respawn stops the
// body dead, so this keeps it rolling and counts the frames that end with it
// standing.
struct StopCount : engine::Behaviour {
    static constexpr engine::Vector3 kRolling{0, 0, 1};  // m/s
    int respawns = 0;
    engine::Vector3 rolling = kRolling;  // m/s, kept up every frame
    void LateUpdate() override {
        auto* body = GetComponent<engine::Rigidbody>();
        // Runs after the frame's updates, so a stop made by a respawn is still visible here.
        // Rolling is then restored, or the next frame would count the same stop again.
        if (body->velocity().magnitude() < 1e-4f) ++respawns;
        body->SetVelocity(rolling);
    }
};

// A trigger's reading through the input settings' dead zone of 0.05.
float Trigger(float pulled) {
    // Rescales what lies above the dead zone to the range 0 to 1: 0.6 becomes 0.55 / 0.95 = 0.579,
    // and 1 stays 1. There is no clamp, so it holds for pulls of at least 0.05.
    return (pulled - 0.05f) / 0.95f;
}

class PlayerControlTest : public ::testing::Test {
protected:
    engine::test::TestWorld world;
    InputManager* bindings = nullptr;
    PlayerCamera* camera = nullptr;
    engine::Rigidbody* body = nullptr;
    Motorbike_Controller* bike = nullptr;
    PlayerControl* control = nullptr;

    void SetUp() override {
        RegisterGameComponents();
        engine::InputSystem::Get();
        bindings = world.Create("Input Manager")->AddComponent<InputManager>();
        camera = world.Create("Player Camera")->AddComponent<PlayerCamera>();
    }

    void Rider(InputTypes type, bool withRace = true) {
        if (withRace) world.Create("Race Manager")->AddComponent<RaceManager>();
        engine::GameObject* go = world.Create("Player");
        go->tag = "Player";
        body = go->AddComponent<engine::Rigidbody>();
        // There is no ground in this world; with gravity on, the bike would fall and its speed
        // would disturb the tests that depend on it.
        body->useGravity = false;
        // The seat serves two tests: it is the bike's single camera mount, and the first child
        // whose layer shows the collision pause after a respawn.
        world.Create("Camera Seat", go)->AddComponent<ChildCameraPosition>();
        bike = go->AddComponent<Motorbike_Controller>();
        control = go->AddComponent<PlayerControl>();
        control->inputType = type;
        world.Step();
    }
    void Hold(KeyCode key, double seconds) {
        // The key stays down after the wait, so a test that wants it up must release it. The tests
        // use this to overlap keys.
        ScriptedInput::PressKey(key);
        world.StepSeconds(seconds);
    }
};

TEST_F(PlayerControlTest, KeyboardBrakeCutsThrottleAndBothKeysCancel) {
    Rider(InputTypes::Desktop);
    Hold(KeyCode::UpArrow, 0.5);
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f);
    EXPECT_FLOAT_EQ(bike->brakeInput, 0.0f);
    // Both directions of the vertical axis: one value, so never both inputs.
    Hold(KeyCode::DownArrow, 0.5);
    // The product is zero when at least one of the two is zero, whichever way the axis settles
    // with both keys down.
    EXPECT_FLOAT_EQ(bike->motorInput * bike->brakeInput, 0.0f);
    // Down is still held from before, so letting go of Up alone turns the axis fully to braking.
    ScriptedInput::ReleaseKey(KeyCode::UpArrow);
    world.StepSeconds(0.5);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
    EXPECT_FLOAT_EQ(bike->brakeInput, 1.0f);
    // WASD steer as the arrows do.
    Hold(KeyCode::D, 0.5);
    EXPECT_FLOAT_EQ(bike->steerInput, 1.0f);
    Hold(KeyCode::LeftShift, 0.02);
    EXPECT_TRUE(bike->usingNitro);
}

TEST_F(PlayerControlTest, AutoAccelerationOpensTheThrottleButBrakeStillWins) {
    // Stored before Rider because the controls read the preference when they start.
    engine::PlayerPrefs::SetString("AutoAcceleration", "True");
    Rider(InputTypes::Desktop);
    EXPECT_TRUE(control->autoAcceleration);
    world.Step();
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f);
    Hold(KeyCode::S, 0.5);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
    EXPECT_FLOAT_EQ(bike->brakeInput, 1.0f);
    ScriptedInput::ReleaseKey(KeyCode::S);
    // On the pad, the left trigger brakes through automatic throttle too.
    const int pad = ScriptedInput::ConnectPad();
    ScriptedInput::SetPadAxis(pad, engine::PadAxis::LeftTrigger, 0.6f);
    // The first frame switches to the pad, the second feeds its trigger to the bike.
    world.StepFrames(2);
    EXPECT_EQ(control->inputController, InputController::XboxController);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
    EXPECT_NEAR(bike->brakeInput, Trigger(0.6f), 1e-4f);
    ScriptedInput::SetPadAxis(pad, engine::PadAxis::LeftTrigger, 0.0f);
    world.StepFrames(2);
    // No key or trigger is held now, so the full throttle comes from the automatic setting, on the
    // pad as on the keyboard.
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f);
}

TEST_F(PlayerControlTest, AbsentPreferenceMeansNoAutoAcceleration) {
    engine::PlayerPrefs::SetString("AutoAcceleration", "true");  // only "True" counts
    Rider(InputTypes::Desktop);
    EXPECT_FALSE(control->autoAcceleration);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
}

TEST_F(PlayerControlTest, PadBothTriggersBrakeOnly) {
    Rider(InputTypes::Desktop);
    const int pad = ScriptedInput::ConnectPad();
    ScriptedInput::SetPadAxis(pad, engine::PadAxis::RightTrigger, 1.0f);
    // The right trigger is fully pulled, yet the half-pulled left one wins: the throttle is 0 and
    // the brake 0.45 / 0.95 = 0.474.
    ScriptedInput::SetPadAxis(pad, engine::PadAxis::LeftTrigger, 0.5f);
    world.StepFrames(2);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
    EXPECT_NEAR(bike->brakeInput, Trigger(0.5f), 1e-4f);
    ScriptedInput::SetPadAxis(pad, engine::PadAxis::LeftTrigger, 0.0f);
    ScriptedInput::SetPadAxis(pad, engine::PadAxis::LeftX, -1.0f);
    world.StepFrames(2);
    // The right trigger was never let go, so full throttle returns as soon as the brake is
    // released.
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f);
    EXPECT_FLOAT_EQ(bike->steerInput, -1.0f);
}

TEST_F(PlayerControlTest, BothLookKeysLookBackAndReleaseClearsOnDisable) {
    Rider(InputTypes::Desktop);
    ScriptedInput::PressKey(KeyCode::Q);
    world.Step();
    EXPECT_TRUE(camera->lookLeft);
    EXPECT_FALSE(camera->lookBack);
    ScriptedInput::PressKey(KeyCode::E);
    world.Step();
    EXPECT_TRUE(camera->lookBack);
    ScriptedInput::ReleaseAll();
    // With all keys up, rolling backwards is the remaining reason to look back.
    body->SetVelocity({0, 0, -2.5f});  // rolling backwards
    world.StepFrames(2);               // the camera measures it after this frame's controls
    EXPECT_TRUE(camera->lookBack);
    ScriptedInput::TapKey(KeyCode::V);
    world.Step();
    EXPECT_EQ(camera->index, 0);  // the bike's one mount
    EXPECT_EQ(camera->cameraMode, CameraMode::Fixed);
    ScriptedInput::PressKey(KeyCode::C);
    world.Step();
    // No frame runs between this and the checks, and C is still held, so the look flags must be
    // cleared by the disabling itself. Once off, the controls would no longer update them and the
    // camera would stay turned.
    control->SetEnabled(false);
    EXPECT_FALSE(camera->lookBack);
    EXPECT_FALSE(camera->lookLeft);
}

TEST_F(PlayerControlTest, DeviceSwitchWithinAPhysicsStepWithItsLogLines) {
    Rider(InputTypes::Desktop);
    const int pad = ScriptedInput::ConnectPad();
    // The right stick does not steer here, but any pad activity is enough to switch the device.
    ScriptedInput::SetPadAxis(pad, engine::PadAxis::RightX, 0.8f);
    world.Step();
    EXPECT_EQ(control->inputController, InputController::XboxController);
    EXPECT_TRUE(world.log().Contains("Switched to Controller input"));
    // A key while the stick is still off centre does not switch back.
    ScriptedInput::TapKey(KeyCode::W);
    world.Step();
    EXPECT_EQ(control->inputController, InputController::XboxController);
    ScriptedInput::SetPadAxis(pad, engine::PadAxis::RightX, 0.0f);
    // The centred stick gets a frame of its own before the key is tapped, so the switch back is
    // not blocked by the old reading.
    world.Step();
    ScriptedInput::TapKey(KeyCode::W);
    world.Step();
    EXPECT_EQ(control->inputController, InputController::Keyboard);
    EXPECT_TRUE(world.log().Contains("Switched to Keyboard input"));
    // The switch never changes the device family.
    EXPECT_EQ(control->inputType, InputTypes::Desktop);
    // A pad button counts as pad input too.
    ScriptedInput::SetPadButton(pad, engine::PadButton::X, true);
    world.Step();
    EXPECT_EQ(control->inputController, InputController::XboxController);
}

TEST_F(PlayerControlTest, PadRespawnWhileHeldKeyOncePerPress) {
    Rider(InputTypes::Desktop);
    RaceManager::instance->raceStarted = true;  // respawns are for a running race
    auto& rules = *body->gameObject()->AddComponent<StopCount>();
    // Set rolling before StopCount's first frame, since a bike that starts at rest would be
    // counted as a respawn.
    body->SetVelocity(StopCount::kRolling);
    world.Step();
    ASSERT_EQ(rules.respawns, 0);
    Hold(KeyCode::Return, 0.2);  // 10 frames held
    // The key acts on the press, not while held: 10 frames give one respawn, and a second needs a
    // release in between.
    EXPECT_EQ(rules.respawns, 1);
    ScriptedInput::ReleaseKey(KeyCode::Return);
    world.Step();
    Hold(KeyCode::Return, 0.02);
    EXPECT_EQ(rules.respawns, 2);
    ScriptedInput::ReleaseKey(KeyCode::Return);
    const int pad = ScriptedInput::ConnectPad();
    ScriptedInput::SetPadButton(pad, engine::PadButton::Y, true);
    world.Step();  // the physics step switches to the pad
    // The count is taken after the switching frame, so whether that frame already respawned the
    // bike does not matter. From here each held frame adds one.
    const int before = rules.respawns;
    world.StepFrames(10);
    EXPECT_EQ(rules.respawns - before, 10);
    ScriptedInput::SetPadButton(pad, engine::PadButton::Y, false);
    // Besides showing that respawns stop with the button, this outlasts the 3 s without
    // collisions, so the seat is back on Default for the check below.
    world.StepSeconds(3.5);
    EXPECT_EQ(rules.respawns - before, 10);

    // A respawn keeps the bike clear of the others for 3 seconds.
    const int ignore = engine::LayerMask::NameToLayer("IgnoreCollision");
    engine::GameObject* seat = body->transform()->GetChild(0)->gameObject();
    ASSERT_EQ(seat->layer(), engine::LayerMask::NameToLayer("Default"));
    ScriptedInput::SetPadButton(pad, engine::PadButton::Y, true);
    world.Step();
    ScriptedInput::SetPadButton(pad, engine::PadButton::Y, false);
    // The seat is a child object, so this shows that the layer change reaches the bike's children
    // and not just its root.
    EXPECT_EQ(seat->layer(), ignore);
    world.StepSeconds(2.9);
    EXPECT_EQ(seat->layer(), ignore);
    world.StepSeconds(0.2);
    EXPECT_EQ(seat->layer(), engine::LayerMask::NameToLayer("Default"));
}

// Shows the race messages the player's controls send.
class MessageLog : public engine::Behaviour, public RaceUISeam {
public:
    std::vector<std::string> messages;
    void UpdateUIPanels() override {}
    void SetCountDownText(const std::string&) override {}
    void DisableRacePanelChildren() override {}
    void SetFinishedText(const std::string&) override {}
    // The one call that is recorded; the text is kept, while duration and colour are dropped.
    void ShowRaceInfo(const std::string& info, float, const engine::Color&) override {
        messages.push_back(info);
    }
    void SetRewardText(const std::string&, const std::string&, const std::string&) override {}
    // The bare co_return makes this a coroutine that finishes at once, so a caller waiting for the
    // fade is not held up.
    engine::Routine ScreenFadeOut(float) override { co_return; }
};

// Full throttle against a wall, going nowhere: the race says how to get out,
// and a few seconds later puts the bike back on the track by itself.
TEST_F(PlayerControlTest, AStuckPlayerIsPromptedThenRespawned) {
    Rider(InputTypes::Desktop);
    auto* ui = world.Create("Race UI")->AddComponent<MessageLog>();
    world.Step();  // the race manager's start
    RaceManager::instance->raceStarted = true;
    RaceManager::instance->_raceState = RaceState::Racing;
    // Creeping against the wall, slower than the stuck limit.
    auto& rules = *body->gameObject()->AddComponent<StopCount>();
    // Slow enough to count as stuck, but far above the 1e-4 that StopCount takes for standing, so
    // creeping is not mistaken for a respawn.
    rules.rolling = {0, 0, 0.2f};
    body->SetVelocity(rules.rolling);
    // At 3.5 s the prompt has appeared once and the bike has not been moved. By 10.5 s there has
    // been one respawn, and the prompt has not been repeated.
    Hold(KeyCode::UpArrow, 3.5);
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_EQ(ui->messages[0], "Stuck? Press RETURN to get back on the track");
    EXPECT_EQ(rules.respawns, 0);
    world.StepSeconds(7.0);
    EXPECT_EQ(rules.respawns, 1);
    EXPECT_EQ(ui->messages.size(), 1u);
    ScriptedInput::ReleaseKey(KeyCode::UpArrow);
}

TEST_F(PlayerControlTest, NoBindingTableDisablesTheControls) {
    // The table from SetUp must go before Rider, whose step runs the start that looks for it.
    engine::Object::DestroyImmediate(bindings->gameObject());
    Rider(InputTypes::Desktop);
    EXPECT_TRUE(
        world.log().Contains(engine::LogLevel::Error,
                             "No Input Manager Found! Please Create an Input Manager by going to "
                             "Window/VantorToolkit/RaceComponents"));
    EXPECT_FALSE(control->enabled());
    // Full throttle is asked for to show that the disabled controls no longer pass input on.
    Hold(KeyCode::UpArrow, 0.5);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
}

TEST_F(PlayerControlTest, TiltSteersUnclampedWithTheTouchButtonsUnwired) {
    Rider(InputTypes::Mobile);
    control->mobileSteerType = MobileSteerType::TiltToSteer;
    ScriptedInput::SetAcceleration({1.3f, 0, -0.5f});
    world.StepFrames(2);
    // A tilt of 1.3 lies beyond the usual range of -1 to 1 and arrives unchanged. No touch button
    // is wired, so throttle and nitro must read as released instead of failing on the empty
    // references.
    EXPECT_FLOAT_EQ(bike->steerInput, 1.3f);
    EXPECT_FLOAT_EQ(bike->motorInput, 0.0f);
    EXPECT_FALSE(bike->usingNitro);
}

TEST_F(PlayerControlTest, TouchPanelHeldWithTheMouseRidesOnTheDesktop) {
    Rider(InputTypes::Desktop);
    auto* gas = world.Create("Gas")->AddComponent<UIButton>();
    auto* right = world.Create("Right")->AddComponent<UIButton>();
    bindings->mobileInput.accelerate = gas;
    bindings->mobileInput.steerRight = right;
    bindings->mobileInput.steerLeft = world.Create("Left")->AddComponent<UIButton>();
    // The values are written straight into the buttons, without a press. The checks therefore ask
    // for some throttle and some steering, not for exact amounts.
    gas->inputValue = 0.8f;
    right->inputValue = 0.5f;
    world.StepFrames(2);
    EXPECT_GT(bike->motorInput, 0.0f) << "the touch panel drives the keyboard rider";
    EXPECT_GT(bike->steerInput, 0.0f);
    // Zeroed first, so the full throttle that follows can come from the key alone.
    gas->inputValue = right->inputValue = 0.0f;
    Hold(KeyCode::UpArrow, 0.5);
    EXPECT_FLOAT_EQ(bike->motorInput, 1.0f) << "and the keys again once it is let go";
}

}
}
