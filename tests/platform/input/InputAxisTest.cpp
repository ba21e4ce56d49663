/*
 * Checks how named axes turn keys, pad sticks and mouse movement into numbers, and how their
 * settings are read from JSON. A test sets device state through ScriptedInput, world.Step() runs
 * the frame that takes it in, and the static Input calls then read the result. The fixture's tests
 * work on the system that InputSystem::Get() returns, and two of them give it their own axes with
 * SetAxes. The settings test loads its files into InputSystem objects of its own.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/input/InputAxis.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

class InputAxisTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the test world already exists when Get() is
    // called.
    InputAxisTest() { input = InputSystem::Get(); }
    test::TestWorld world;  // 0.02 s frames
    InputSystem* input = nullptr;
};

TEST_F(InputAxisTest, ShippedSettingsHoldEveryNameTheGameUsesAndMatchTheBuiltIns) {
    // The message logged on falling back to the built-in axes starts with these words. Without
    // this check the names below could be found even though the file was not loaded.
    EXPECT_FALSE(world.log().ContainsSubstring("Input settings"));
    for (const char* name : {"Vertical",
                             "Horizontal",
                             "Jump",
                             "Mouse X",
                             "Mouse Y",
                             "RT",
                             "LT",
                             "LeftAnalogHorizontal",
                             "LeftAnalogVertical",
                             "Triggers",
                             "RightAnalogHorizontal",
                             "RightAnalogVertical",
                             "A",
                             "B",
                             "Y",
                             "Start",
                             "Back",
                             "LB",
                             "RB",
                             "RightAnalogueClick",
                             "Mouse ScrollWheel",
                             "Submit",
                             "Cancel"})
        EXPECT_TRUE(input->HasAxis(name)) << name;

    // The file is parsed again here, so the comparison covers its contents and not whatever the
    // input system holds.
    auto text = ReadWholeFile(Application::assetsPath() / "config" / "input.json");
    ASSERT_TRUE(text);
    std::vector<InputAxisSettings> shipped;
    std::vector<std::string> problems;
    ASSERT_TRUE(InputAxis::Parse(*text, &shipped, &problems));
    EXPECT_TRUE(problems.empty());
    auto builtIn = InputAxis::Defaults();
    // An assertion, because the loop indexes both lists with the same i. Order therefore matters
    // too: entry i of the file must be built-in entry i.
    ASSERT_EQ(shipped.size(), builtIn.size());
    for (std::size_t i = 0; i < shipped.size(); ++i) {
        const auto &a = shipped[i], &b = builtIn[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.type, b.type) << a.name;
        EXPECT_EQ(a.negativeButton, b.negativeButton) << a.name;
        EXPECT_EQ(a.positiveButton, b.positiveButton) << a.name;
        EXPECT_EQ(a.altNegativeButton, b.altNegativeButton) << a.name;
        EXPECT_EQ(a.altPositiveButton, b.altPositiveButton) << a.name;
        EXPECT_FLOAT_EQ(a.gravity, b.gravity) << a.name;
        EXPECT_FLOAT_EQ(a.dead, b.dead) << a.name;
        EXPECT_FLOAT_EQ(a.sensitivity, b.sensitivity) << a.name;
        EXPECT_EQ(a.snap, b.snap) << a.name;
        EXPECT_EQ(a.invert, b.invert) << a.name;
        EXPECT_EQ(a.joystickAxis, b.joystickAxis) << a.name;
        EXPECT_EQ(a.mouseAxis, b.mouseAxis) << a.name;
        EXPECT_EQ(a.joyNum, b.joyNum) << a.name;
    }
}

TEST_F(InputAxisTest, KeyAxisRisesWithSensitivityAndReturnsToCentreWithGravity) {
    // "Horizontal": sensitivity 3 and gravity 3 units per second.
    ScriptedInput::PressKey(KeyCode::RightArrow);
    world.Step();
    // One frame adds 3 * 0.02 = 0.06, so ten frames give 0.6. Twenty would give 1.2, which is cut
    // to 1.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.06f, 1e-5f);
    // The raw value skips the smoothing and is at its target in the first frame.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1.0f);
    world.StepFrames(9);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.6f, 1e-4f);
    world.StepFrames(10);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);  // held at 1
    ScriptedInput::ReleaseKey(KeyCode::RightArrow);
    world.Step();
    // Gravity takes off 0.06 a frame. The 16 frames after this one would take off 0.96 more, so
    // the value has to stop at 0 and not run past it.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.94f, 1e-4f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0.0f);
    world.StepFrames(16);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
    // Smoothing runs on real time: a paused game still steers its menus.
    Time::SetTimeScale(0.0f);
    ScriptedInput::PressKey(KeyCode::D);  // the alternative key
    world.StepFrames(5);
    // Five frames at 0.06, the same rate as before the pause; scaled time would have left the
    // value at 0.
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.3f, 1e-4f);
}

TEST_F(InputAxisTest, OppositeKeysCancelAndSnapJumpsThroughCentre) {
    ScriptedInput::PressKey(KeyCode::UpArrow);
    world.StepFrames(20);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    // Both directions: the target is 0, so the value falls back by gravity.
    ScriptedInput::PressKey(KeyCode::S);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), 0.0f);
    EXPECT_NEAR(Input::GetAxis("Vertical"), 0.94f, 1e-4f);
    // Only back now: snap drops the positive value to 0 before moving down.
    ScriptedInput::ReleaseKey(KeyCode::UpArrow);
    world.Step();
    // Without snap this frame would only have brought 0.94 down to 0.88.
    EXPECT_NEAR(Input::GetAxis("Vertical"), -0.06f, 1e-5f);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Vertical"), -1.0f);

    // Without snap the value travels back through the range.
    InputAxisSettings slow;
    slow.name = "Slow";
    slow.negativeButton = KeyCode::Q;
    slow.positiveButton = KeyCode::E;
    slow.sensitivity = 1.0f;
    slow.gravity = 2.0f;
    slow.invert = true;
    input->SetAxes({slow});
    ScriptedInput::PressKey(KeyCode::E);
    world.StepFrames(10);
    // Ten frames at 1 * 0.02 make 0.2, and invert changes the sign.
    EXPECT_NEAR(Input::GetAxis("Slow"), -0.2f, 1e-4f);  // inverted
    ScriptedInput::ReleaseKey(KeyCode::E);
    ScriptedInput::PressKey(KeyCode::Q);
    world.Step();
    // The opposite key moves the value by sensitivity, 0.02 a frame. Gravity applies when no
    // direction is held, or both are; at 2 * 0.02 it would have given -0.16.
    EXPECT_NEAR(Input::GetAxis("Slow"), -0.18f, 1e-4f);
    // Q is the negative button, so its raw -1 is inverted to 1.
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Slow"), 1.0f);
}

TEST_F(InputAxisTest, StickDeadZoneSensitivityAndDirection) {
    int pad = ScriptedInput::ConnectPad("Test pad");
    EXPECT_EQ(pad, 1);
    // Dead zone 0.19; the rest of the travel is rescaled to 0..1.
    const struct {
        // For 0.595 the result is (0.595 - 0.19) / (1 - 0.19) = 0.405 / 0.81 = 0.5, so the axis
        // starts from 0 at the edge of the dead zone and still reaches 1.
        float stick, axis;
    } cases[] = {{0.0f, 0.0f},     {0.1f, 0.0f}, {-0.18f, 0.0f}, {0.595f, 0.5f},
                 {-0.595f, -0.5f}, {1.0f, 1.0f}, {-1.0f, -1.0f}};
    for (const auto& c : cases) {
        ScriptedInput::SetPadAxis(pad, PadAxis::LeftX, c.stick);
        world.Step();
        // One frame is enough: a stick value is not smoothed over time as a key axis is.
        EXPECT_NEAR(Input::GetAxis("LeftAnalogHorizontal"), c.axis, 1e-5f) << c.stick;
        // "Horizontal" follows the arrow keys in the tests above and the stick here, so one name
        // can have several sources.
        EXPECT_NEAR(Input::GetAxis("Horizontal"), c.axis, 1e-5f) << c.stick;
    }
    // Pushing the left stick up reads positive on the vertical axes.
    ScriptedInput::SetPadAxis(pad, PadAxis::LeftY, -1.0f);
    ScriptedInput::SetPadAxis(pad, PadAxis::RightY, 1.0f);
    ScriptedInput::SetPadAxis(pad, PadAxis::RightX, 0.5f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("LeftAnalogVertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("RightAnalogVertical"), -1.0f);
    EXPECT_NEAR(Input::GetAxis("RightAnalogHorizontal"), (0.5f - 0.19f) / 0.81f, 1e-5f);

    // Sensitivity scales and the result stays within -1..1; joyNum picks a pad.
    InputAxisSettings steep;
    steep.name = "Steep";
    steep.type = AxisType::JoystickAxis;
    steep.joystickAxis = PadAxis::LeftX;
    // With no dead zone the expected values are plain products of stick and sensitivity.
    steep.dead = 0.0f;
    steep.sensitivity = 2.0f;
    steep.joyNum = 2;
    input->SetAxes({steep});
    ScriptedInput::SetPadAxis(pad, PadAxis::LeftX, 0.3f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Steep"), 0.0f);  // pad 1 is not pad 2
    int second = ScriptedInput::ConnectPad("Second pad");
    ScriptedInput::SetPadAxis(second, PadAxis::LeftX, 0.3f);
    world.Step();
    // 0.3 * 2 = 0.6; further down 0.8 * 2 = 1.6 is cut to 1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Steep"), 0.6f);
    ScriptedInput::SetPadAxis(second, PadAxis::LeftX, 0.8f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Steep"), 1.0f);
}

TEST_F(InputAxisTest, MouseAxesReadTheFrameMovement) {
    ScriptedInput::MoveMouse({100, 50});
    // This frame takes in the starting position, so that the next one measures only the move from
    // (100, 50) to (130, 40).
    world.Step();
    ScriptedInput::MoveMouse({130, 40});
    world.Step();
    EXPECT_EQ(Input::mousePosition(), Vector3(130, 40, 0));
    // The axis is a tenth of the movement: 30 gives 3 and -10 gives -1. Unlike a stick, it is not
    // held within -1..1.
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -1.0f);
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
    ScriptedInput::Scroll({0, 1});
    ScriptedInput::Scroll({0, 2});
    world.Step();
    // Scrolls that arrive between two frames add up, 1 + 2 = 3, and the next frame starts again
    // from 0.
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 3));
    EXPECT_NEAR(Input::GetAxis("Mouse ScrollWheel"), 0.3f, 1e-6f);
    world.Step();
    EXPECT_EQ(Input::mouseScrollDelta(), Vector2(0, 0));
}

TEST_F(InputAxisTest, ForcedAxisValuesAndUnknownNames) {
    ScriptedInput::SetAxisRaw("Vertical", -0.5f);
    world.Step();
    // A forced value arrives whole in one frame, where a held key would only have moved the axis
    // by 0.06.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.5f);
    ScriptedInput::ClearAxisRaw("Vertical");
    world.Step();
    // Clearing it leaves nothing to slide back from: gravity alone would still show -0.44 here.
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);

    EXPECT_FLOAT_EQ(Input::GetAxis("Nope"), 0.0f);
    EXPECT_FALSE(Input::GetButton("Nope"));
    EXPECT_FALSE(Input::GetButtonDown("Nope"));
    // Three reads of the same unknown name log one error between them.
    EXPECT_EQ(world.log().Count(LogLevel::Error), 1u);
    EXPECT_TRUE(
        world.log().Contains("Input axis \"Nope\" is not set up in assets/config/input.json"));
}

TEST(InputSettingsTest, BrokenEntriesAreSkippedAndAnUnreadableFileFallsBackToTheBuiltIns) {
    test::TestWorld world;
    test::TempFolder folder;
    // Two entries are sound, "Good" and "Stick". The other four each break one rule: an unknown
    // key name, no axis name, a dead zone of 1.5 and a misspelt setting. That makes the four
    // errors counted below.
    auto path = folder.Write("input.json", R"({"axes": [
        {"name": "Good", "positiveButton": "G", "sensitivity": 2},
        {"name": "BadKey", "positiveButton": "NoSuchKey"},
        {"positiveButton": "H"},
        {"name": "BadDead", "dead": 1.5},
        {"name": "Typo", "sensitivty": 2},
        {"name": "Stick", "type": "JoystickAxis", "axis": "RightTrigger", "joyNum": 1}
    ]})");
    InputSystem input;
    std::string error;
    // Bad entries do not fail the load; they are logged and left out.
    ASSERT_TRUE(input.LoadAxes(path, &error)) << error;
    EXPECT_TRUE(input.HasAxis("Good"));
    EXPECT_TRUE(input.HasAxis("Stick"));
    // "Jump" is sound in the shipped file but absent from this one: a load replaces the axes and
    // does not add to them.
    for (const char* bad : {"BadKey", "BadDead", "Typo", "Jump"})
        EXPECT_FALSE(input.HasAxis(bad));
    EXPECT_EQ(world.log().Count(LogLevel::Error), 4u);
    EXPECT_TRUE(world.log().ContainsSubstring("\"positiveButton\" is not a known name"));
    EXPECT_TRUE(world.log().ContainsSubstring("unknown setting \"sensitivty\""));

    auto broken = folder.Write("broken.json", "{\"axes\": [");
    EXPECT_FALSE(input.LoadAxes(broken, &error));
    EXPECT_NE(error.find("not valid JSON"), std::string::npos);
    EXPECT_TRUE(input.HasAxis("Good"));  // a failed load keeps what was there

    // Has to come before the next InputSystem is made, which looks for its settings under the
    // assets path.
    Application::SetAssetsPath(folder.path());  // no config/input.json here
    // Drops the errors of the earlier loads, so the message found below belongs to the fallback.
    world.log().Clear();
    InputSystem fallback;
    EXPECT_TRUE(fallback.HasAxis("Horizontal"));
    EXPECT_TRUE(
        world.log().ContainsSubstring("Input settings not loaded, using the built-in ones"));
    // The assets path outlives this test, so it goes back to the real folder for the tests that
    // follow.
    Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
}

}
}
