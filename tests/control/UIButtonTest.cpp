/*
 * Presses an on-screen button through the UI event system and checks how its value rises and
 * falls. A test sets a pointer on the scripted source and then steps the world, which delivers the
 * press and moves the value on. The pointer stays as it was set until the test changes or removes
 * it.
 */
#include "control/UIButton.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIInputSource.h"
#include "platform/ui/UISystem.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using namespace engine;
using namespace engine::ui;

// An 800 x 600 screen with one accelerate button at (100, 100)-(200, 200),
// pressed through the real event system with scripted pointers.
struct TouchScreen {
    test::TestWorld world;
    // Shared with the EventSystem, so a test can go on changing pointers after setup.
    std::shared_ptr<ScriptedUIInput> input = std::make_shared<ScriptedUIInput>();
    UIButton* button = nullptr;

    TouchScreen() {
        UISystem::Get()->SetScreenSize(800, 600);
        GameObject* canvas = world.Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
        world.Create("EventSystem")->AddComponent<EventSystem>()->SetInputSource(input);
        GameObject* go = world.Create("Accelerate", canvas);
        auto* rt = go->AddComponent<RectTransform>();
        // With anchors and pivot at zero, anchoredPosition is the button's lower left corner,
        // measured from that of the canvas.
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2::zero;
        rt->anchoredPosition = {100, 100};
        rt->sizeDelta = {100, 100};
        go->AddComponent<ui::Image>();
        button = go->AddComponent<UIButton>();
    }
};

TEST(UIButton, TapOfATenthOfASecondGivesAtMostFifteenHundredths) {
    TouchScreen s;
    s.world.Step();
    float peak = 0;
    s.input->SetPointer(0, {150, 150}, true);
    // At 1.5 per second each frame adds 0.03, so five frames peak at 0.15.
    for (int i = 0; i < 5; ++i) {  // 0.1 s at 0.02 s per frame
        s.world.Step();
        EXPECT_TRUE(s.button->buttonPressed);
        peak = std::max(peak, s.button->inputValue);
    }
    // The pointer is lifted for one step before it is removed, so the button sees a release over
    // itself and not a pointer that vanishes.
    s.input->SetPointer(0, {150, 150}, false);
    s.world.Step();
    s.input->RemovePointer(0);
    EXPECT_FALSE(s.button->buttonPressed);
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(peak, 0.15f + 1e-5f);
    // With the release step above this makes six released frames against five pressed ones.
    s.world.StepFrames(5);
    EXPECT_NEAR(s.button->inputValue, 0.0f, 1e-5f);
}

TEST(UIButton, HeldReachesFullValueAndLetsGoWhenHidden) {
    TouchScreen s;
    s.input->SetPointer(-1, {120, 180}, true);  // the mouse on the desktop
    // 0.7 s at 1.5 per second would give 1.05, so this also checks the cap at 1.
    s.world.StepSeconds(0.7);
    EXPECT_FLOAT_EQ(s.button->inputValue, 1.0f);
    // The panel is hidden under the finger: the button is released.
    s.button->gameObject()->SetActive(false);
    // Checked without another step: deactivating the object releases the button at once, although
    // the pointer is still down.
    EXPECT_FALSE(s.button->buttonPressed);
}

}
}
