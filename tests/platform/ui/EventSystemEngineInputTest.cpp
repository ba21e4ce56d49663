/*
 * Drives the UI event system from scripted mouse, touch and keyboard input. The fixture clears the
 * source set on the scene's event system as well as the default one, so events come from the
 * engine's own input, and it counts the clicks on one button. The tests feed device reports
 * through the scene's device helpers or ScriptedInput, and key reports take effect when the world
 * is stepped.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/input/InputSystem.h"
#include "platform/input/ScriptedInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace engine::ui {
namespace {

// The event system on the engine's own input, driven as a player would.
class EventSystemEngineInputTest : public ::testing::Test {
protected:
    test::UITestScene s;
    Button* button = nullptr;
    int clicks = 0;

    void SetUp() override {
        InputSystem::Get();
        // No source of its own and none installed: the engine's input.
        s.events->SetInputSource(nullptr);
        EventSystem::SetDefaultInputSource(nullptr);
        button = s.Box("Pause", Rect(100, 100, 100, 100))->gameObject()->AddComponent<Button>();
        button->onClick.AddListener([this] { ++clicks; });
    }
    // ScriptedInput is static, so a key left down when an assertion ends a test early would
    // otherwise still be held in the next one.
    void TearDown() override { ScriptedInput::ReleaseAll(); }
};

TEST_F(EventSystemEngineInputTest, MouseAndFingersPressButtons) {
    s.DeviceClick({150, 150});
    EXPECT_EQ(clicks, 1);
    s.DeviceTap(0, {120, 180});
    EXPECT_EQ(clicks, 2);
    // A finger elsewhere presses nothing.
    s.DeviceTap(0, {500, 500});
    EXPECT_EQ(clicks, 2);
}

TEST_F(EventSystemEngineInputTest, KeysNavigateSubmitAndType) {
    auto* field = s.Box("Name", Rect(100, 300, 300, 40))->gameObject()->AddComponent<InputField>();
    auto* label = s.Element("Text", Rect(0, 0, 300, 40), field->gameObject())->AddComponent<Text>();
    label->raycastTarget = false;
    field->textComponent = Ref<Text>(label);

    s.events->SetSelectedGameObject(button->gameObject());
    ScriptedInput::TapKey(KeyCode::Return);
    s.world.Step();
    EXPECT_EQ(clicks, 1);
    // Up arrow moves to the field above; Enter starts editing.
    ScriptedInput::PressKey(KeyCode::UpArrow);
    // The field is above because y grows upwards here: it starts at y 300, while the button ends
    // at 200.
    s.world.Step();
    ScriptedInput::ReleaseKey(KeyCode::UpArrow);
    s.world.Step();
    EXPECT_EQ(s.events->currentSelectedGameObject(), field->gameObject());
    ScriptedInput::TapKey(KeyCode::Return);
    s.world.Step();
    ASSERT_TRUE(field->isFocused());
    ScriptedInput::TypeText("Ace");
    s.world.Step();
    EXPECT_EQ(field->text, "Ace");
    ScriptedInput::TapKey(KeyCode::Backspace);
    s.world.Step();
    EXPECT_EQ(field->text, "Ac");
    ScriptedInput::TapKey(KeyCode::Return);
    s.world.Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text, "Ac");
    // Editing again and escaping restores the text from before.
    ScriptedInput::TapKey(KeyCode::Return);
    s.world.Step();
    ASSERT_TRUE(field->isFocused());
    // The text is "Ace" again for a moment, so the final "Ac" has to come from the escape.
    ScriptedInput::TypeText("e");
    s.world.Step();
    ScriptedInput::TapKey(KeyCode::Escape);
    s.world.Step();
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(field->text, "Ac");
}

}
}
