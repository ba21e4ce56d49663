/*
 * Checks the rules that turn player input into bike commands, as plain function calls with no
 * scene or frame loop. The device builders make a DriveRequest from raw values and SendInputs
 * makes the BikeCommand from it, so the first test covers both stages at once. The tests for
 * device choice and button ramp keep the state in the caller: the controller or value returned by
 * one call is handed to the next.
 */
#include "control/PlayerDriveLaw.h"

#include <gtest/gtest.h>

#include "control/ButtonRamp.h"
#include "control/DeviceSwitch.h"
#include "platform/core/Debug.h"

namespace leanline {
namespace {

// Braking wins over throttle, whether the throttle comes from an input or from the automatic flag
// in the last argument. With the pad at throttle 1 and brake 0.3 the motor is 0 and the brake 0.3;
// with the flag set and no brake the motor is 1.
TEST(PlayerDriveLaw, BrakeCutsThrottleOnEveryDevice) {
    struct Case {
        const char* what;
        DriveRequest request;
        float motor, brake;
    } cases[] = {
        {"keyboard forward", PlayerDriveLaw::Keyboard(1, 0, 0, false, false), 1, 0},
        {"keyboard back", PlayerDriveLaw::Keyboard(-1, 0, 0, false, false), 0, 1},
        // Both directions of one axis cancel into one value: only one side is non-zero.
        {"keyboard both keys", PlayerDriveLaw::Keyboard(0, 0, 0, false, false), 0, 0},
        {"keyboard auto, braking", PlayerDriveLaw::Keyboard(-0.5f, 0, 0, false, true), 0, 0.5f},
        {"keyboard auto", PlayerDriveLaw::Keyboard(0, 0, 0, false, true), 1, 0},
        {"pad both triggers", PlayerDriveLaw::Pad(1, 0.3f, 0, false, false, false), 0, 0.3f},
        {"pad throttle", PlayerDriveLaw::Pad(0.7f, 0, 0, false, false, false), 0.7f, 0},
        {"pad auto, braking", PlayerDriveLaw::Pad(0, 1, 0, false, false, true), 0, 1},
        {"pad auto", PlayerDriveLaw::Pad(0, 0, 0, false, false, true), 1, 0},
        {"touch both", PlayerDriveLaw::Mobile(1, 0.2f, 0, 0, false, false), 0, 0.2f},
        {"touch auto, braking", PlayerDriveLaw::Mobile(0, 0.4f, 0, 0, false, true), 0, 0.4f},
        {"touch auto", PlayerDriveLaw::Mobile(0, 0, 0, 0, false, true), 1, 0},
    };
    for (const Case& c : cases) {
        BikeCommand out = PlayerDriveLaw::SendInputs(c.request);
        EXPECT_FLOAT_EQ(out.motor, c.motor) << c.what;
        EXPECT_FLOAT_EQ(out.brake, c.brake) << c.what;
    }
}

TEST(PlayerDriveLaw, DeviceRangesAndTilt) {
    // The first three arguments lie outside -1 to 1, so the builder has to clamp them: 3 becomes
    // 1, -4 becomes -1 and 2 becomes 1.
    DriveRequest k = PlayerDriveLaw::Keyboard(3, -4, 2, true, false);
    EXPECT_FLOAT_EQ(k.accel, 1);
    EXPECT_FLOAT_EQ(k.steer, -1);
    EXPECT_FLOAT_EQ(k.handbrake, 1);
    EXPECT_TRUE(k.nitro);
    EXPECT_FLOAT_EQ(PlayerDriveLaw::Pad(0, 0, 0, true, false, false).handbrake, 1);
    // Tilt steering is passed on unclamped.
    EXPECT_FLOAT_EQ(PlayerDriveLaw::SendInputs(PlayerDriveLaw::Mobile(0, 0, 1.3f, 0, 0, 0)).steer,
                    1.3f);
}

TEST(PlayerDriveLaw, LookBack) {
    struct Case {
        bool left, right, back;
        float forward;
        bool expected;
    } cases[] = {
        {true, true, false, 0, true},  // both side keys
        {true, false, false, 0, false},      {false, false, true, 0, true},
        {false, false, false, -2.0f, true},  // rolling backwards
        {false, false, false, -1.9f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerDriveLaw::LookBack(c.left, c.right, c.back, c.forward), c.expected);
}

TEST(DeviceSwitch, FollowsTheDeviceLastTouchedWithLogLines) {
    engine::LogCapture log;
    using IC = InputController;
    EXPECT_EQ(DeviceSwitch::Step(IC::Keyboard, false, true), IC::Keyboard);
    // Staying on the same device logs nothing. This check has to come before the switch below,
    // which adds such a line to the same capture.
    EXPECT_FALSE(log.ContainsSubstring("Switched to"));
    EXPECT_EQ(DeviceSwitch::Step(IC::Keyboard, true, true), IC::XboxController);
    EXPECT_TRUE(log.Contains("Switched to Controller input"));
    // Keys pressed while the pad is still active do not switch back.
    EXPECT_EQ(DeviceSwitch::Step(IC::XboxController, true, true), IC::XboxController);
    // With neither device in use the current one is kept.
    EXPECT_EQ(DeviceSwitch::Step(IC::XboxController, false, false), IC::XboxController);
    EXPECT_EQ(DeviceSwitch::Step(IC::XboxController, false, true), IC::Keyboard);
    EXPECT_TRUE(log.Contains("Switched to Keyboard input"));
}

TEST(ButtonRamp, TapGivesAShortPartialInput) {
    // A 0.1 s tap at the default 1.5 per second, frame by frame at 60 Hz.
    const float dt = 1.0f / 60.0f;
    float value = 0, peak = 0;
    int frame = 0;
    // Each pressed frame adds 1.5 / 60 = 0.025, so six frames reach 0.15; the small margin in the
    // check below absorbs float rounding.
    for (; frame < 6; ++frame) {
        value = ButtonRamp::Step(value, true, dt, 1.5f);
        peak = std::max(peak, value);
    }
    EXPECT_LE(peak, 0.15f + 1e-5f);
    EXPECT_GT(peak, 0.14f);
    // The frame counter runs on from 6, so the button is released for as many frames as it was
    // pressed.
    for (; frame < 12; ++frame)
        value = ButtonRamp::Step(value, false, dt, 1.5f);
    EXPECT_NEAR(value, 0.0f, 1e-5f);
    // Held, it reaches full value after 2/3 s and stays there.
    value = 0;
    // 42 frames are 0.7 s and would add up to 1.05, so a value of 1 shows the cap.
    for (int i = 0; i < 42; ++i)
        value = ButtonRamp::Step(value, true, dt, 1.5f);
    EXPECT_FLOAT_EQ(value, 1.0f);
}

}
}
