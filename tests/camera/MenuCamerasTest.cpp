// The showroom cameras: the orbit camera's drag, zoom limits and idle circle,
// and the field-of-view depth helper.

#include <gtest/gtest.h>

#include <memory>

#include "app/GameComponents.h"
#include "camera/CameraFOVHelper.h"
#include "camera/CameraRotate.h"
#include "camera/MenuCameraRules.h"
#include "platform/core/GameObject.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/render/Camera.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UIInputSource.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::Vector3;

TEST(MenuCameraRules, AnglesZoomAndFieldOfView) {
    // One full turn is added or removed before clamping: -400 becomes -40 and 370 becomes 10,
    // while 100 needs no wrap and stops at 80.
    EXPECT_FLOAT_EQ(MenuCameraRules::ClampAngle(-400, -80, 80), -40);
    EXPECT_FLOAT_EQ(MenuCameraRules::ClampAngle(370, -80, 80), 10);
    EXPECT_FLOAT_EQ(MenuCameraRules::ClampAngle(100, -80, 80), 80);
    // One wheel step at 40 takes 80 % of the distance off; the limits hold.
    EXPECT_FLOAT_EQ(MenuCameraRules::ScrollZoom(10, 1, 40, 0.6f, 20), 2);
    // Taking 80 % off 2 would leave 0.4, so the near limit of 0.6 holds.
    EXPECT_FLOAT_EQ(MenuCameraRules::ScrollZoom(2, 1, 40, 0.6f, 20), 0.6f);
    EXPECT_FLOAT_EQ(MenuCameraRules::ScrollZoom(15, -1, 40, 0.6f, 20), 20);
    EXPECT_FLOAT_EQ(MenuCameraRules::FovTargetZ(80, -5, 0), -1) << "80° is one unit nearer";
    EXPECT_FLOAT_EQ(MenuCameraRules::FovTargetZ(45, -5, 0), 0);
    // Even an extreme angle ends at the lower bound of the range from -5 to 0.
    EXPECT_FLOAT_EQ(MenuCameraRules::FovTargetZ(179, -5, 0), -5);
    EXPECT_FLOAT_EQ(MenuCameraRules::IdleRamp(0.5f, 5, 0), 0.5f) << "0 turns the circle off";
    // The second argument is the time left alone and the third the wait: 1.02 is just past a wait
    // of 1 and starts the motion, 0.9 is not.
    EXPECT_GT(MenuCameraRules::IdleRamp(0, 1.02f, 1), 0);
    EXPECT_FLOAT_EQ(MenuCameraRules::IdleRamp(0, 0.9f, 1), 0) << "not before the idle time";
}

// Sets a showroom camera 5 units from a bike at the origin and steps once, so each test starts
// with a running orbit.
class CameraRotateTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        engine::InputSystem::Get();
        target = world.Create("Bike");
        camera = world.Create("Showroom Camera");
        camera->transform()->SetPosition({0, 0, -5});
        orbit = camera->AddComponent<CameraRotate>();
        // The target is assigned before the first step, so it is in place when the orbit begins to
        // run.
        orbit->targetObject = target->transform();
        world.Step();
    }
    // Scripted input is shared through static calls, so an axis or button left set would go on
    // steering the camera in the next test.
    void TearDown() override {
        for (const char* axis : {"Mouse X", "Mouse Y", "Mouse ScrollWheel"})
            engine::ScriptedInput::ClearAxisRaw(axis);
        engine::ScriptedInput::ReleaseAll();
    }

    engine::test::TestWorld world;
    engine::GameObject* target = nullptr;
    engine::GameObject* camera = nullptr;
    CameraRotate* orbit = nullptr;
};

TEST_F(CameraRotateTest, LeftAloneItCirclesAfterASecondAtTwoTenthsOfADegreeAFrame) {
    // With the step in SetUp this makes 41 frames of 0.02 s, or 0.82 s, which is short of the idle
    // second.
    world.StepFrames(40);
    EXPECT_FLOAT_EQ(orbit->xDeg, 0) << "still within the idle second";
    // The circle starts with a ramp, so a long run lets the speed settle before one frame's turn
    // is measured.
    world.StepFrames(2000);
    float before = orbit->xDeg;
    world.Step();
    EXPECT_NEAR(orbit->xDeg - before, 0.2f, 1e-4f);
    EXPECT_NEAR((camera->transform()->position() - target->transform()->position()).magnitude(), 5,
                1e-3f)
        << "it circles at its distance";
}

TEST_F(CameraRotateTest, SelfRotationCanBeSwitchedOff) {
    orbit->rotateOnOff = 0;
    // Six seconds is well past the idle wait, so an angle of 0 can be put down to the switch.
    world.StepFrames(300);
    EXPECT_FLOAT_EQ(orbit->xDeg, 0);
}

TEST_F(CameraRotateTest, DraggingTurnsTheViewAndRestartsTheIdleClock) {
    // Two seconds carry the clock past the idle wait, which makes its reset to 0 by the drag
    // visible.
    world.StepFrames(100);
    engine::ScriptedInput::SetMouseButton(0, true);
    engine::ScriptedInput::SetAxisRaw("Mouse X", 2.0f);
    world.Step();
    EXPECT_FLOAT_EQ(orbit->idleTimer, 0);
    // This is a lower bound because the idle circle has already turned the camera a little before
    // the drag.
    EXPECT_GT(orbit->xDeg, 7.9f) << "2 × 200 × 0.02 = 8 degrees";
    engine::ScriptedInput::SetAxisRaw("Mouse X", 0.0f);
    // A positive Mouse Y lowers the pitch, and 25 is large enough to reach the limit in a single
    // frame.
    engine::ScriptedInput::SetAxisRaw("Mouse Y", 25.0f);
    world.Step();
    EXPECT_FLOAT_EQ(orbit->yDeg, -80) << "pitch stops at its limit";
}

TEST_F(CameraRotateTest, ADragWithAUIElementSelectedMovesNothingNotEvenTheZoom) {
    engine::GameObject* ui = world.Create("UI");
    auto* events = ui->AddComponent<engine::ui::EventSystem>();
    // The pointer the UI sees stays away, so the selection holds through the press.
    events->SetInputSource(std::make_shared<engine::ui::ScriptedUIInput>());
    engine::GameObject* button = world.Create("Button");
    world.Step();
    events->SetSelectedGameObject(button);
    float distance = orbit->desiredDistance;
    Vector3 pose = camera->transform()->position();
    engine::ScriptedInput::SetMouseButton(0, true);
    engine::ScriptedInput::SetAxisRaw("Mouse X", 2.0f);
    engine::ScriptedInput::SetAxisRaw("Mouse ScrollWheel", 1.0f);
    // Three frames are also far too few for the idle circle to start, so an unchanged pose means
    // that the drag and the wheel were both ignored.
    world.StepFrames(3);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, distance);
    EXPECT_EQ(camera->transform()->position(), pose);
}

TEST_F(CameraRotateTest, TheWheelZoomsInProportionAndStopsAtTheLimits) {
    engine::ScriptedInput::SetAxisRaw("Mouse ScrollWheel", 1.0f);
    world.StepFrames(10);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 0.6f);
    engine::ScriptedInput::SetAxisRaw("Mouse ScrollWheel", -1.0f);
    // Zoom steps scale with the distance, so the first ones out from 0.6 are small; 40 frames
    // leave room to reach 20.
    world.StepFrames(40);
    EXPECT_FLOAT_EQ(orbit->desiredDistance, 20);
}

TEST_F(CameraRotateTest, TheFieldOfViewHelperMovesTheCameraNearer) {
    engine::GameObject* lens = world.Create("Menu Camera");
    auto* cam = lens->AddComponent<engine::Camera>();
    cam->fieldOfView = 80;
    auto* helper = lens->AddComponent<CameraFOVHelper>();
    helper->thisCamera = cam;
    helper->minZ = -5;
    helper->maxZ = 0;
    // The target is fixed by the angle, but the camera eases towards it, so its position is
    // compared with a tolerance after five seconds.
    world.StepSeconds(5);
    EXPECT_FLOAT_EQ(helper->targetZ, -1);
    EXPECT_NEAR(lens->transform()->localPosition().z, -1, 1e-3f);
}

}
}
