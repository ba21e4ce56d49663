/*
 * Checks keys, pad buttons, triggers, touches, text and virtual on-screen controls as a game sees
 * them, frame by frame. ScriptedInput sets device state, world.Step() takes it in, and Input or
 * CrossPlatformInputManager reads the state of that frame. Down and up edges last a single frame,
 * so the number of steps between a change and a check matters. EdgeCounter makes some of the same
 * reads inside Update, which shows that a component meets each edge once.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/input/CrossPlatformInputManager.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// Counts, from inside the frame, how often a component sees each edge.
class EdgeCounter : public Behaviour {
public:
    int downs = 0, ups = 0, held = 0, nos = 0;
    void Update() override {
        // A bool adds 0 or 1, so each total is the number of frames in which the read was true.
        downs += Input::GetKeyDown(KeyCode::Space);
        ups += Input::GetKeyUp(KeyCode::Space);
        held += Input::GetKey(KeyCode::Space);
        nos += CrossPlatformInputManager::GetButtonDown("NOS");
    }
};

class InputSystemTest : public ::testing::Test {
protected:
    InputSystemTest() { input = InputSystem::Get(); }
    test::TestWorld world;
    InputSystem* input = nullptr;
};

TEST_F(InputSystemTest, KeyEdgesLastExactlyOneFrame) {
    // Added before the press, so that its Update runs in the very frame that carries the down
    // edge.
    auto* counter = world.Create("Counter")->AddComponent<EdgeCounter>();
    ScriptedInput::PressKey(KeyCode::Space);
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonDown("Jump"));
    EXPECT_TRUE(Input::anyKeyDown());
    world.StepFrames(3);
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetButton("Jump"));
    EXPECT_TRUE(Input::anyKey());
    EXPECT_FALSE(Input::anyKeyDown());
    ScriptedInput::ReleaseKey(KeyCode::Space);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(Input::GetButtonUp("Jump"));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    world.Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_EQ(counter->downs, 1);
    EXPECT_EQ(counter->ups, 1);
    // The frame of the press and the three after it; the frame of the release no longer counts as
    // held.
    EXPECT_EQ(counter->held, 4);
    // Pressed and released between two frames: one down and one up, never held.
    ScriptedInput::TapKey(KeyCode::Space);
    // Both edges fall in this one frame. The next step shows that neither lingers, as each total
    // goes up by exactly one.
    world.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    world.Step();
    EXPECT_EQ(counter->downs, 2);
    EXPECT_EQ(counter->ups, 2);
    // Mouse buttons are keys too.
    ScriptedInput::SetMouseButton(1, true);
    world.Step();
    // Mouse button 1 and KeyCode::Mouse1 are the same state under two names, and button 0 is not
    // affected.
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_TRUE(Input::GetKey(KeyCode::Mouse1));
    EXPECT_FALSE(Input::GetMouseButton(0));
}

TEST_F(InputSystemTest, PadButtonsMapToNamedButtonsAndJoystickKeyCodes) {
    int pad = ScriptedInput::ConnectPad("Pad one");
    // Each row ties a pad button to its name in the axis settings, to the code that any pad can
    // trigger, and to the code of pad 1 alone.
    const struct {
        PadButton button;
        const char* name;
        KeyCode any, first;
    } cases[] = {
        {PadButton::A, "A", KeyCode::JoystickButton0, KeyCode::Joystick1Button0},
        {PadButton::B, "B", KeyCode::JoystickButton1, KeyCode::Joystick1Button1},
        {PadButton::Y, "Y", KeyCode::JoystickButton3, KeyCode::Joystick1Button3},
        {PadButton::LeftShoulder, "LB", KeyCode::JoystickButton4, KeyCode::Joystick1Button4},
        {PadButton::RightShoulder, "RB", KeyCode::JoystickButton5, KeyCode::Joystick1Button5},
        {PadButton::Back, "Back", KeyCode::JoystickButton6, KeyCode::Joystick1Button6},
        {PadButton::Start, "Start", KeyCode::JoystickButton7, KeyCode::Joystick1Button7},
        {PadButton::RightStick, "RightAnalogueClick", KeyCode::JoystickButton9,
         KeyCode::Joystick1Button9},
    };
    for (const auto& c : cases) {
        ScriptedInput::SetPadButton(pad, c.button, true);
        world.Step();
        EXPECT_TRUE(Input::GetButtonDown(c.name)) << c.name;
        EXPECT_TRUE(Input::GetButton(c.name)) << c.name;
        EXPECT_TRUE(Input::GetKey(c.any)) << c.name;
        EXPECT_TRUE(Input::GetKey(c.first)) << c.name;
        // Only pad 1 is connected, so the codes of pad 2 must stay quiet.
        EXPECT_FALSE(Input::GetKey(KeyCode::Joystick2Button0));
        // Released before the next row, which gives this row its up edge and leaves the pad clean
        // for the next button.
        ScriptedInput::SetPadButton(pad, c.button, false);
        world.Step();
        EXPECT_TRUE(Input::GetButtonUp(c.name)) << c.name;
        EXPECT_FALSE(Input::GetKey(c.any)) << c.name;
    }
    // Every one of the first twenty buttons has its code.
    ScriptedInput::SetPadButton(pad, 19, true);
    world.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Joystick1Button19));

    // A second pad: its own codes, and "any pad" holds while either is pressed.
    int second = ScriptedInput::ConnectPad("Pad two");
    EXPECT_EQ(second, 2);
    ScriptedInput::SetPadButton(pad, PadButton::A, true);
    ScriptedInput::SetPadButton(second, PadButton::A, true);
    world.Step();
    EXPECT_TRUE(Input::GetKey(KeyCode::Joystick2Button0));
    ScriptedInput::SetPadButton(pad, PadButton::A, false);
    world.Step();
    // Pad two still holds A. The shared code goes up only when the last pad lets go, so there is
    // no up edge yet.
    EXPECT_TRUE(Input::GetKey(KeyCode::JoystickButton0));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::JoystickButton0));

    // Unplugging lets go of its buttons and frees its number.
    ScriptedInput::DisconnectPad(second);
    world.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::JoystickButton0));
    // The unplugged pad leaves an empty name in its place, so the numbers of the other pads do not
    // shift. The next pad to connect takes the free number 2.
    EXPECT_EQ(Input::GetJoystickNames(), (std::vector<std::string>{"Pad one", ""}));
    EXPECT_EQ(ScriptedInput::ConnectPad("Pad three"), 2);
}

TEST_F(InputSystemTest, TriggersReadSeparatelyAndTogether) {
    int pad = ScriptedInput::ConnectPad();
    ScriptedInput::SetPadAxis(pad, PadAxis::RightTrigger, 1.0f);
    ScriptedInput::SetPadAxis(pad, PadAxis::LeftTrigger, 0.525f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("RT"), 1.0f);
    // (0.525 - 0.05) / 0.95 = 0.5.
    EXPECT_NEAR(Input::GetAxis("LT"), 0.5f, 1e-5f);                            // dead zone 0.05
    // The difference is taken from the raw triggers, 1 - 0.525 = 0.475, and the dead zone is
    // applied once, to the result. Subtracting the finished axes would give 1 - 0.5 = 0.5.
    EXPECT_NEAR(Input::GetAxis("Triggers"), (0.475f - 0.05f) / 0.95f, 1e-5f);  // RT - LT
    ScriptedInput::SetPadAxis(pad, PadAxis::RightTrigger, 0.0f);
    world.Step();
    // Only the left trigger is pulled now: -0.525 outside the dead zone becomes -0.5.
    EXPECT_NEAR(Input::GetAxis("Triggers"), -0.5f, 1e-5f);
    // Without a pad every pad axis reads 0.
    ScriptedInput::DisconnectPad(pad);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("LT"), 0.0f);
}

TEST_F(InputSystemTest, TouchesGoThroughTheirPhases) {
    ScriptedInput::TouchDown(7001, {10, 20});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // The device's own id, 7001, is not passed on. Fingers get small numbers from 0, and the
    // lowest free one is used first.
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
    EXPECT_EQ(Input::GetTouch(0).position, Vector2(10, 20));
    ScriptedInput::TouchDown(7002, {300, 200});
    world.Step();
    ASSERT_EQ(Input::touchCount(), 2);
    // The first finger has not moved since the last frame, so it goes from Began to Stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    ScriptedInput::TouchMove(7001, {15, 25});
    ScriptedInput::TouchUp(7002);
    world.Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(5, 5));
    // A lifted finger stays in the list for one frame as Ended, which lets the game see it go, and
    // is dropped in the next.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    world.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    // A tap within one frame begins, then ends the next frame; it takes the
    // lowest free finger id.
    ScriptedInput::TouchDown(7003, {1, 1});
    ScriptedInput::TouchUp(7003);
    world.Step();
    // Down and up came together, but Began and Ended are spread over two frames so that neither
    // phase is lost. Finger id 1 is free again since 7002 ended.
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    world.Step();
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    world.Step();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(5).fingerId, 0);  // out of range: an empty record

    ScriptedInput::SetAcceleration({0.25f, -0.9f, -0.1f});
    // Read before the step, so the old value still holds.
    EXPECT_EQ(Input::acceleration(), Vector3());  // next frame
    world.Step();
    EXPECT_EQ(Input::acceleration(), Vector3(0.25f, -0.9f, -0.1f));
}

TEST_F(InputSystemTest, VirtualButtonNosGoesDownOnceAndNeedsNoSettings) {
    auto* counter = world.Create("Counter")->AddComponent<EdgeCounter>();
    // Asking for a virtual button nobody has set yet gives false and logs no error, as the count
    // further down confirms.
    EXPECT_FALSE(CrossPlatformInputManager::GetButton("NOS"));
    CrossPlatformInputManager::SetButtonDown("NOS");
    // Pressing a name also registers it.
    EXPECT_TRUE(CrossPlatformInputManager::ButtonExists("NOS"));
    EXPECT_FALSE(CrossPlatformInputManager::GetButtonDown("NOS"));  // next frame
    world.Step();
    EXPECT_TRUE(CrossPlatformInputManager::GetButtonDown("NOS"));
    EXPECT_TRUE(CrossPlatformInputManager::GetButton("NOS"));
    world.StepFrames(3);
    EXPECT_FALSE(CrossPlatformInputManager::GetButtonDown("NOS"));
    EXPECT_TRUE(CrossPlatformInputManager::GetButton("NOS"));
    CrossPlatformInputManager::SetButtonUp("NOS");
    world.Step();
    EXPECT_TRUE(CrossPlatformInputManager::GetButtonUp("NOS"));
    EXPECT_FALSE(CrossPlatformInputManager::GetButton("NOS"));
    // The button was held over several frames, but the component saw it go down once.
    EXPECT_EQ(counter->nos, 1);
    EXPECT_EQ(world.log().Count(LogLevel::Error), 0u);

    // A handle, as an on-screen button holds one.
    CrossPlatformInputManager::VirtualButton jump("Jump");
    jump.Pressed();
    world.Step();
    EXPECT_TRUE(jump.GetButtonDown());
    jump.Released();
    world.Step();
    EXPECT_TRUE(jump.GetButtonUp());
    // A virtual name that is also in the settings reads the device too.
    ScriptedInput::PressKey(KeyCode::Space);
    world.Step();
    // The manager combines the virtual button with the device, so the space key counts. The handle
    // looks only at its own virtual state and stays up.
    EXPECT_TRUE(CrossPlatformInputManager::GetButtonDown("Jump"));
    EXPECT_FALSE(jump.GetButton());
    jump.Remove();
    // ButtonExists answers for virtual buttons alone: "Jump" is still in the settings, yet it no
    // longer exists here.
    EXPECT_FALSE(CrossPlatformInputManager::ButtonExists("Jump"));

    // Virtual axes apply at once; the device axis of the same name counts too.
    CrossPlatformInputManager::VirtualAxis steer("Horizontal");
    steer.Update(-0.4f);
    // No step comes between the update and this read. The device axis is at 0, so only the virtual
    // value shows.
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Horizontal"), -0.4f);
    CrossPlatformInputManager::SetAxisPositive("Throttle");
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Throttle"), 1.0f);
    // An unknown name reads 0 without an error here, while Input::GetAxis logs one for it.
    EXPECT_FLOAT_EQ(CrossPlatformInputManager::GetAxis("Nothing"), 0.0f);
    EXPECT_EQ(world.log().Count(LogLevel::Error), 0u);
}

TEST(KeyCodeTest, NamesRoundTripAndJoystickCodesDecode) {
    int count = 0;
    // The null pointer only carries the enum type, so that the entries of KeyCode are the ones
    // returned.
    for (const auto& entry : ReflectEnumEntries(static_cast<KeyCode*>(nullptr))) {
        KeyCode code{};
        ASSERT_TRUE(EnumFromName(entry.name, code));
        EXPECT_EQ(static_cast<int>(code), entry.value);
        EXPECT_EQ(EnumName(code), entry.name);
        EXPECT_EQ(entry.value, count++);  // dense, so every code indexes the key table
    }
    EXPECT_EQ(count, kKeyCodeCount);
    EXPECT_EQ(EnumName(KeyCode::LeftShift), "LeftShift");
    EXPECT_EQ(EnumName(KeyCode::Joystick1Button19), "Joystick1Button19");
    // Pad 0 stands for any pad. Pads go up to 4 and buttons up to 19; anything beyond gives None.
    EXPECT_EQ(JoystickButtonCode(0, 7), KeyCode::JoystickButton7);
    EXPECT_EQ(JoystickButtonCode(3, 0), KeyCode::Joystick3Button0);
    EXPECT_EQ(JoystickButtonCode(5, 0), KeyCode::None);
    EXPECT_EQ(JoystickButtonCode(1, 20), KeyCode::None);
    // Start at -1, a value no valid code decodes to, so outputs left unwritten would show.
    int pad = -1, button = -1;
    ASSERT_TRUE(DecodeJoystickButton(KeyCode::Joystick4Button19, &pad, &button));
    EXPECT_EQ(pad, 4);
    EXPECT_EQ(button, 19);
    EXPECT_FALSE(DecodeJoystickButton(KeyCode::Mouse6, &pad, &button));
}

TEST_F(InputSystemTest, LosingFocusLetsGoOfEverything) {
    int pad = ScriptedInput::ConnectPad();
    ScriptedInput::PressKey(KeyCode::W);
    ScriptedInput::SetPadButton(pad, PadButton::A, true);
    ScriptedInput::TouchDown(1, {5, 5});
    world.Step();
    ScriptedInput::ReleaseAll();
    world.Step();
    // Keys get a normal up edge, but the touch ends as Canceled and not Ended, so the game can
    // tell an interrupted touch from a lifted finger.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
    EXPECT_FALSE(Input::anyKey());
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    ScriptedInput::TypeText("ab");
    world.Step();
    // Typed text belongs to one frame and is empty again in the next.
    EXPECT_EQ(Input::inputString(), "ab");
    world.Step();
    EXPECT_EQ(Input::inputString(), "");
}

}
}
