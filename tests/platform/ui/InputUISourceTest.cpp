/*
 * Checks how InputUISource turns engine input into the UI's input frame of pointers, moves, text
 * and keys. The tests feed ScriptedInput, step the world so that the reports become the current
 * frame's input, and then call Read, which refills the same UIInputFrame. That order matters, as
 * Read shows the state of the latest step. The last test goes the whole way to clicks on a button.
 */
#include <gtest/gtest.h>

#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputUISource.h"
#include "platform/ui/UITestScene.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

TEST(InputUISourceTest, MousePointerNavigationAndEditingKeys) {
    test::TestWorld world;
    InputUISource source;
    ui::UIInputFrame frame;
    ScriptedInput::MoveMouse({40, 60});
    ScriptedInput::SetMouseButton(0, true);
    ScriptedInput::PressKey(KeyCode::RightArrow);
    ScriptedInput::PressKey(KeyCode::Return);
    ScriptedInput::RepeatKey(KeyCode::RightArrow);
    ScriptedInput::PressKey(KeyCode::Backspace);
    // The bytes c3 a9 are one letter in UTF-8 and must stay together. The backspace and newline
    // are control characters: they are dropped from the text and add nothing to the key list.
    ScriptedInput::TypeText("h\xc3\xa9\b\n");
    world.Step();
    source.Read(frame);
    ASSERT_EQ(frame.pointers.size(), 1u);
    EXPECT_EQ(frame.pointers[0].id, -1);
    EXPECT_EQ(frame.pointers[0].position, Vector2(40, 60));
    EXPECT_TRUE(frame.pointers[0].down);
    EXPECT_EQ(frame.move, Vector2(1, 0));
    EXPECT_TRUE(frame.submit);
    EXPECT_FALSE(frame.cancel);
    EXPECT_EQ(frame.text, "h\xc3\xa9");
    EXPECT_EQ(frame.keys, (std::vector<ui::UIKey>{ui::UIKey::Right, ui::UIKey::Return,
                                                  ui::UIKey::Right, ui::UIKey::Backspace}));
    // Presses are read once; the right button shows while held and the frame
    // it comes up.
    ScriptedInput::SetMouseButton(1, true);
    world.Step();
    source.Read(frame);
    // Return and the right arrow are still held, but submit and keys report new presses, not held
    // keys.
    EXPECT_FALSE(frame.submit);
    EXPECT_TRUE(frame.keys.empty());
    ASSERT_EQ(frame.pointers.size(), 2u);
    EXPECT_EQ(frame.pointers[1].id, -2);
    ScriptedInput::SetMouseButton(1, false);
    world.Step();
    source.Read(frame);
    ASSERT_EQ(frame.pointers.size(), 2u);
    EXPECT_FALSE(frame.pointers[1].down);
    world.Step();
    source.Read(frame);
    EXPECT_EQ(frame.pointers.size(), 1u);
}

TEST(InputUISourceTest, AClickBetweenTwoFramesStillPresses) {
    test::TestWorld world;
    InputUISource source;
    ui::UIInputFrame frame;
    ScriptedInput::MoveMouse({40, 60});
    ScriptedInput::SetMouseButton(0, true);
    ScriptedInput::SetMouseButton(0, false);
    // Press and release both came before this step, so the button is already up by now. The click
    // is spread over two frames, down in this one and up in the next.
    world.Step();
    source.Read(frame);
    ASSERT_EQ(frame.pointers.size(), 1u);
    EXPECT_TRUE(frame.pointers[0].down) << "the press of a quick click is seen";
    world.Step();
    source.Read(frame);
    EXPECT_FALSE(frame.pointers[0].down) << "and its release the frame after";
}

TEST(InputUISourceTest, FingersReplaceTheMouseWhileTouching) {
    test::TestWorld world;
    InputUISource source;
    ui::UIInputFrame frame;
    ScriptedInput::TouchDown(11, {100, 200});
    ScriptedInput::TouchDown(12, {300, 50});
    world.Step();
    source.Read(frame);
    // The device's finger ids 11 and 12 become pointer ids 0 and 1, and the mouse pointer is left
    // out while they touch.
    ASSERT_EQ(frame.pointers.size(), 2u);
    EXPECT_EQ(frame.pointers[0].id, 0);
    EXPECT_EQ(frame.pointers[1].id, 1);
    EXPECT_TRUE(frame.pointers[1].down);
    ScriptedInput::TouchUp(12);
    world.Step();
    source.Read(frame);
    ASSERT_EQ(frame.pointers.size(), 2u);
    EXPECT_FALSE(frame.pointers[1].down);  // the release frame
    ScriptedInput::TouchUp(11);
    world.Step();
    // The first step carries the release of the last finger. After the second no finger is left,
    // and the mouse pointer with id -1 is back.
    world.Step();
    source.Read(frame);
    ASSERT_EQ(frame.pointers.size(), 1u);
    EXPECT_EQ(frame.pointers[0].id, -1);
}

}
}

namespace engine {
namespace {

// The whole road: SDL-shaped device reports, the frame latch, the UI's event
// system and a button.
TEST(InputUISourceTest, ClicksAndTapsReachAButton) {
    ui::test::UITestScene s;
    s.events->SetInputSource(std::make_shared<InputUISource>());
    auto* button =
        s.Box("Button", Rect(100, 100, 200, 100))->gameObject()->AddComponent<ui::Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });

    ScriptedInput::MoveMouse({150, 150});
    s.world.Step();
    ScriptedInput::SetMouseButton(0, true);
    s.world.Step();
    ScriptedInput::SetMouseButton(0, false);
    s.world.Step();
    EXPECT_EQ(clicks, 1);
    // A press that starts off the button and is released on it is no click.
    ScriptedInput::MoveMouse({50, 50});
    ScriptedInput::SetMouseButton(0, true);
    s.world.Step();
    // The move and the release arrive in the same frame; the press at (50, 50) was outside the
    // button, which starts at (100, 100).
    ScriptedInput::MoveMouse({150, 150});
    ScriptedInput::SetMouseButton(0, false);
    s.world.Step();
    EXPECT_EQ(clicks, 1);

    ScriptedInput::TouchDown(5, {250, 120});
    s.world.Step();
    ScriptedInput::TouchUp(5);
    s.world.Step();
    // One more step lets the finger vanish after its release frame, and the tap must still count
    // just once.
    s.world.Step();
    EXPECT_EQ(clicks, 2);
}

}
}
