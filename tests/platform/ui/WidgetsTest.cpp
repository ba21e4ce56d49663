/*
 * Drives toggles, sliders, dropdowns and input fields with scripted input on a simulated 800 × 600
 * screen and checks how they respond. The tests place widgets in a UITestScene at known pixel
 * rectangles, feed in pointer positions, moves, keys or text, and step the world so that the event
 * system can deliver them. Results are read from the widget's fields, from the text or graphic
 * tied to it, and from a list that a listener fills with the reported changes. The dropdown and
 * input field tests each have a fixture whose SetUp wires the child elements.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace engine::ui {
namespace {

using test::UITestScene;

// Puts the widget on the same object as a box image covering r, so that a press inside r has a
// graphic to land on.
template <class W>
W* Widget(UITestScene& s, const std::string& name, const Rect& r) {
    Image* image = s.Box(name, r);
    return image->gameObject()->AddComponent<W>();
}

TEST(ToggleTest, ClicksFlipAndReportAndTheCheckMarkFollows) {
    UITestScene s;
    auto* toggle = Widget<Toggle>(s, "Toggle", Rect(100, 100, 50, 50));
    Image* check = s.Box("Checkmark", Rect(5, 5, 40, 40), Color::white, toggle->gameObject());
    // The click point (120, 120) lies over the mark, which spans 105..145 on screen, so the mark
    // is taken out of hit testing and the toggle behind it gets the click.
    check->raycastTarget = false;
    toggle->graphic = Ref<Graphic>(check);
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    s.Click({120, 120});
    // A new toggle starts on, so the first click switches it off.
    EXPECT_FALSE(toggle->isOn);
    EXPECT_EQ(check->tint().a, 0.0f);
    s.Click({120, 120});
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(check->tint().a, 1.0f);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    // Setting the same value raises nothing; without notify raises nothing.
    toggle->SetIsOn(true);
    toggle->SetIsOnWithoutNotify(false);
    EXPECT_EQ(changes.size(), 2u);
    // The toggle is off at this point, so a click that still got through would switch it on and
    // fail the check below.
    toggle->interactable = false;
    s.Click({120, 120});
    EXPECT_FALSE(toggle->isOn);
}

TEST(ToggleTest, GroupKeepsOneOn) {
    UITestScene s;
    auto* group = s.world.Create("Group")->AddComponent<ToggleGroup>();
    auto* touch = Widget<Toggle>(s, "Touch", Rect(0, 0, 50, 50));
    auto* tilt = Widget<Toggle>(s, "Tilt", Rect(100, 0, 50, 50));
    touch->group = Ref<ToggleGroup>(group);
    tilt->group = Ref<ToggleGroup>(group);
    // Both toggles start on. Switching this one off before the listeners are added leaves Touch as
    // the only one on and keeps the log empty.
    tilt->SetIsOnWithoutNotify(false);
    std::vector<std::string> log;
    touch->onValueChanged.AddListener(
        [&](bool on) { log.push_back(on ? "touch on" : "touch off"); });
    tilt->onValueChanged.AddListener([&](bool on) { log.push_back(on ? "tilt on" : "tilt off"); });
    s.Click({120, 20});
    EXPECT_TRUE(tilt->isOn);
    EXPECT_FALSE(touch->isOn);
    // The order matters too: the toggle that loses its place reports before the one that was
    // clicked.
    EXPECT_EQ(log, (std::vector<std::string>{"touch off", "tilt on"}));
    // Clicking the one that is on does not switch the group off.
    s.Click({120, 20});
    EXPECT_TRUE(tilt->isOn);
    // With this set, a click on the toggle that is on may leave the group with none on.
    group->allowSwitchOff = true;
    s.Click({120, 20});
    EXPECT_FALSE(tilt->isOn);
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST(ToggleTest, GroupSettlesAnAuthoredStateAtStart) {
    UITestScene s;
    auto* group = s.world.Create("Group")->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* t = Widget<Toggle>(s, "T" + std::to_string(i), Rect(60.0f * i, 0, 50, 50));
        t->group = Ref<ToggleGroup>(group);
        t->isOn = i > 0;  // two on
        toggles.push_back(t);
    }
    // One frame lets the group settle the authored states. T1 and T2 are both on, and the earlier
    // one, T1, stays on.
    s.world.Step();
    EXPECT_FALSE(toggles[0]->isOn);
    EXPECT_TRUE(toggles[1]->isOn);
    EXPECT_FALSE(toggles[2]->isOn);

    // None on: the first is switched on.
    auto* other = s.world.Create("Other")->AddComponent<ToggleGroup>();
    auto* lone = Widget<Toggle>(s, "Lone", Rect(300, 0, 50, 50));
    // This group has a single member and allowSwitchOff at its default, so leaving it off is not
    // an accepted state.
    lone->isOn = false;
    lone->group = Ref<ToggleGroup>(other);
    s.world.Step();
    EXPECT_TRUE(lone->isOn);
}

TEST(SliderTest, PressDragAndNavigationSetTheValue) {
    UITestScene s;
    auto* slider = Widget<Slider>(s, "Volume", Rect(100, 100, 200, 20));
    GameObject* fillArea = s.Element("Fill Area", Rect(0, 0, 200, 20), slider->gameObject());
    // The fill has no size of its own; its width comes from the anchors that the slider moves. At
    // value 0.25 the right anchor is 0.25, which is 50 of the area's 200 units.
    GameObject* fill = s.Element("Fill", Rect(0, 0, 0, 0), fillArea);
    auto* fillRect = fill->GetComponent<RectTransform>();
    fill->AddComponent<Image>()->raycastTarget = false;
    slider->fillRect = Ref<RectTransform>(fillRect);
    std::vector<float> values;
    slider->onValueChanged.AddListener([&](float v) { values.push_back(v); });

    // The pointer arrives with the button up, so that the next frame is a fresh press. The slider
    // spans x 100..300, so 150 gives (150 - 100) / 200 = 0.25 and 250 gives 0.75.
    s.Pointer({150, 110}, false);
    s.Pointer({150, 110}, true);  // a quarter along
    EXPECT_NEAR(slider->value, 0.25f, 1e-4f);
    EXPECT_NEAR(fillRect->anchorMax.x, 0.25f, 1e-4f);
    s.Pointer({250, 110}, true);  // dragged to three quarters
    s.Pointer({250, 110}, false);
    EXPECT_NEAR(slider->value, 0.75f, 1e-4f);
    s.Pointer({900, 110}, true);  // beyond the end clamps
    // x 900 is outside the slider's 100..300, so this press reports no new value and the last one
    // is still the 0.75 of the drag.
    EXPECT_EQ(values.back(), 0.75f);
    s.Pointer({900, 110}, false);

    slider->minValue = 0;
    slider->maxValue = 10;
    // From here values are whole numbers in 0..10: 3.4 is rounded to 3, and 42 is clamped to 10.
    slider->wholeNumbers = true;
    slider->SetValue(3.4f);
    EXPECT_EQ(slider->value, 3);
    slider->SetValue(42);
    EXPECT_EQ(slider->value, 10);
    size_t before = values.size();
    slider->SetValue(10);
    EXPECT_EQ(values.size(), before);  // unchanged: no event

    // Moves go to the selected object, so the slider has to be selected before the direction is
    // sent.
    s.events->SetSelectedGameObject(slider->gameObject());
    s.input->frame.move = {-1, 0};
    s.world.Step();
    // The direction is released in a frame of its own, so that it counts as one step: 10 - 1 = 9.
    s.input->frame.move = {0, 0};
    s.world.Step();
    EXPECT_EQ(slider->value, 9);
    // Written directly by game code: kept in range, bar in step.
    slider->value = -5;
    // The assigned -5 is checked after a frame: it is raised to minValue 0, and the fill's right
    // anchor follows to 0.
    s.world.Step();
    EXPECT_EQ(slider->value, 0);
    EXPECT_NEAR(fillRect->anchorMax.x, 0.0f, 1e-6f);
}

// A dropdown at x 100..300, y 400..430 with three options, the first of them (index 0) chosen.
class DropdownTest : public ::testing::Test {
protected:
    UITestScene s;
    Dropdown* dropdown = nullptr;
    Text* caption = nullptr;
    std::vector<int> changes;

    void SetUp() override {
        dropdown = Widget<Dropdown>(s, "Graphics", Rect(100, 400, 200, 30));
        caption =
            s.Element("Label", Rect(0, 0, 200, 30), dropdown->gameObject())->AddComponent<Text>();
        // The caption covers the whole dropdown, so it is left out of hit testing to let clicks
        // reach the widget behind it.
        caption->raycastTarget = false;
        dropdown->captionText = Ref<Text>(caption);
        dropdown->AddOptions({"Low", "Medium", "High"});
        // Added after the options, so that changes holds just what the tests cause.
        dropdown->onValueChanged.AddListener([this](int v) { changes.push_back(v); });
        s.world.Step();
    }
};

TEST_F(DropdownTest, ChoosingAnItemFromTheListSetsTheValue) {
    // The caption shows the first option before anything has been chosen.
    EXPECT_EQ(caption->text, "Low");
    s.Click({150, 415});
    ASSERT_TRUE(dropdown->isExpanded());
    // Rows of 30 below the dropdown: the third ("High") spans y 310..340.
    s.Click({150, 325});
    // Choosing a row closes the list; its object is looked for separately below, after one more
    // frame.
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(dropdown->value, 2);
    EXPECT_EQ(caption->text, "High");
    EXPECT_EQ(changes, (std::vector<int>{2}));
    s.world.Step();  // the list is gone at the frame's end
    EXPECT_EQ(s.world.world().FindGameObject("Dropdown List"), nullptr);
}

TEST_F(DropdownTest, BlockerClosesAndPadChoosesWithSubmit) {
    s.Click({150, 415});
    ASSERT_TRUE(dropdown->isExpanded());
    // (700, 50) is outside both the dropdown and its list, so the click closes the list and picks
    // nothing.
    s.Click({700, 50});  // anywhere else
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_TRUE(changes.empty());

    // Submit acts on the selected object, so the dropdown is selected before submit is used to
    // open it.
    s.events->SetSelectedGameObject(dropdown->gameObject());
    s.input->frame.submit = true;
    s.world.Step();
    ASSERT_TRUE(dropdown->isExpanded());
    // Navigation starts at the row of the current value, 0, so one move down reaches row 1,
    // "Medium".
    s.input->frame.move = {0, -1};
    s.world.Step();
    // The move is cleared before submit is sent, so that the choice is made on row 1 and not one
    // row further.
    s.input->frame.move = {0, 0};
    s.input->frame.submit = true;
    s.world.Step();
    EXPECT_EQ(dropdown->value, 1);
    // The selection has to return from the row to the dropdown, because the next submit relies on
    // it to open the list again.
    EXPECT_EQ(s.events->currentSelectedGameObject(), dropdown->gameObject());
    // Cancel closes without a change.
    s.input->frame.submit = true;
    s.world.Step();
    s.input->frame.cancel = true;
    s.world.Step();
    EXPECT_FALSE(dropdown->isExpanded());
    EXPECT_EQ(changes, (std::vector<int>{1}));
}

TEST_F(DropdownTest, OptionsApiClampsTheValue) {
    // Three options make 2 the last valid index, so 7 becomes 2.
    dropdown->SetValue(7);
    EXPECT_EQ(dropdown->value, 2);
    dropdown->ClearOptions();
    // The caption is checked with no frame in between: changes to the options or the value update
    // it at once.
    EXPECT_EQ(caption->text, "");
    EXPECT_EQ(dropdown->value, 0);
    dropdown->Show();  // nothing to show
    EXPECT_FALSE(dropdown->isExpanded());
    dropdown->AddOptions(std::vector<Dropdown::OptionData>{{"Fast"}, {"Fancy"}});
    dropdown->SetValueWithoutNotify(1);
    EXPECT_EQ(caption->text, "Fancy");
    // The one report comes from SetValue(7), with the clamped 2. Clearing the options reset the
    // value to 0 without a report, and so did the call without notify.
    EXPECT_EQ(changes, (std::vector<int>{2}));
}

// An input field at x 100..400, y 100..140 with its text and placeholder as children; ended
// collects the text given at each end of an edit.
class InputFieldTest : public ::testing::Test {
protected:
    UITestScene s;
    InputField* field = nullptr;
    Text* label = nullptr;
    Image* placeholder = nullptr;
    std::vector<std::string> ended;

    void SetUp() override {
        field = Widget<InputField>(s, "Player Name", Rect(100, 100, 300, 40));
        label = s.Element("Text", Rect(5, 5, 290, 30), field->gameObject())->AddComponent<Text>();
        // The text and the placeholder both lie under the tests' click at (200, 120), so neither
        // may take part in hit testing.
        label->raycastTarget = false;
        placeholder = s.Box("Placeholder", Rect(5, 5, 290, 30), Color::gray, field->gameObject());
        placeholder->raycastTarget = false;
        field->textComponent = Ref<Text>(label);
        field->placeholder = Ref<Graphic>(placeholder);
        field->onEndEdit.AddListener([this](std::string t) { ended.push_back(std::move(t)); });
    }
    // Sends text and keys in a single frame. Both are replaced on each call, so a call without
    // keys also clears those of the call before.
    void Type(const std::string& text, std::vector<UIKey> keys = {}) {
        s.input->frame.text = text;
        s.input->frame.keys = std::move(keys);
        s.world.Step();
    }
};

TEST_F(InputFieldTest, TypingEditsAtTheCaretAndEnterEndsTheEdit) {
    s.Click({200, 120});
    ASSERT_TRUE(field->isFocused());
    Type("Rider");
    EXPECT_EQ(field->text, "Rider");
    EXPECT_EQ(label->text, "Rider");
    // Once there is text the placeholder is hidden through the alpha of its tint.
    EXPECT_EQ(placeholder->tint().a, 0.0f);
    // Keys act in the order listed: Backspace leaves "Ride", then Home puts the caret in front of
    // the R, where the X goes in.
    Type("", {UIKey::Backspace, UIKey::Home});
    Type("X", {});
    EXPECT_EQ(field->text, "XRide");
    // End and Left put the caret between d and e, so Delete removes the e.
    Type("", {UIKey::End, UIKey::Left, UIKey::Delete});
    EXPECT_EQ(field->text, "XRid");
    // Arrow keys edit, they do not navigate away.
    s.input->frame.move = {0, -1};
    s.world.Step();
    s.input->frame.move = {0, 0};
    EXPECT_EQ(s.events->currentSelectedGameObject(), field->gameObject());
    EXPECT_TRUE(ended.empty());
    Type("", {UIKey::Return});
    // Return closes the edit and reports the text once; the keystrokes and the move before it
    // reported nothing.
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, (std::vector<std::string>{"XRid"}));
    // Typing after the edit ended changes nothing.
    Type("zzz");
    EXPECT_EQ(field->text, "XRid");
}

TEST_F(InputFieldTest, EscapeRestoresAndClickingElsewhereEnds) {
    // This is the text at the start of the edit, which Escape brings back after the d has been
    // typed.
    field->SetText("Ace");
    s.Click({200, 120});
    Type("d");
    Type("", {UIKey::Escape});
    EXPECT_EQ(field->text, "Ace");
    // Escape also ends the edit, and the report carries the restored text.
    EXPECT_EQ(ended, (std::vector<std::string>{"Ace"}));
    s.Click({200, 120});
    Type("s");
    s.Click({700, 500});
    EXPECT_FALSE(field->isFocused());
    // Clicking elsewhere ends the edit too, but keeps what was typed.
    EXPECT_EQ(ended, (std::vector<std::string>{"Ace", "Aces"}));
}

TEST_F(InputFieldTest, LimitAndContentTypesFilterWhatIsTyped) {
    field->characterLimit = 4;
    s.Click({200, 120});
    Type("Zoë rides");
    // The limit counts characters, not bytes: "Zoë " is four characters but five bytes in UTF-8.
    EXPECT_EQ(field->text, "Zoë ");
    Type("", {UIKey::Return});

    struct Case {
        ContentType type;
        const char* typed;
        const char* expected;
    };
    // Unsuitable characters are dropped one by one and the rest is kept. A minus counts only at
    // the start, and just one decimal point or @ is accepted. A name loses its leading space, the
    // second of two spaces, and an apostrophe straight after a hyphen.
    const Case cases[] = {
        {ContentType::IntegerNumber, "-12-3a4", "-1234"},
        {ContentType::DecimalNumber, "3.1.4x", "3.14"},
        {ContentType::Pin, "12ab34", "1234"},
        {ContentType::Alphanumeric, "a-b_c 1", "abc1"},
        {ContentType::Name, " Jo  ann-'x", "Jo ann-x"},
        {ContentType::EmailAddress, "a b@c@d.e", "ab@cd.e"},
        {ContentType::Standard, "tab\there", "tabhere"},
    };
    // Zero means no limit; the limit of 4 would cut the first result, "-1234", short.
    field->characterLimit = 0;
    for (const auto& c : cases) {
        field->contentType = c.type;
        field->SetTextWithoutNotify("");
        s.Click({200, 120});
        Type(c.typed);
        EXPECT_EQ(field->text, c.expected) << c.typed;
        // Ends the edit, so that the next case changes the type and clears the text while the
        // field is not focused.
        Type("", {UIKey::Return});
    }
    field->contentType = ContentType::Password;
    field->SetText("secret");
    s.world.Step();
    // The label shows one asterisk for each of the six characters, while the field keeps the real
    // text.
    EXPECT_EQ(label->text, "******");
    EXPECT_EQ(field->text, "secret");
}

TEST_F(InputFieldTest, CaretSitsAfterTheTypedText) {
    s.Click({200, 120});
    Type("Lap");
    // The test never creates this object; the field supplies it as a child of its text.
    GameObject* caret = s.world.world().FindGameObject("Canvas/Player Name/Text/Caret");
    ASSERT_NE(caret, nullptr);
    EXPECT_TRUE(caret->activeSelf());
    Vector2 corners[4];
    caret->GetComponent<RectTransform>()->GetWorldCorners(corners);
    // The caret should stand at the text's left edge, 100 + 5 = 105, plus the advances of the
    // three letters. The 14 has to match the label's font size, which SetUp leaves at its default.
    float textWidth = label->activeFont()->Advance('L', 14, false) +
                      label->activeFont()->Advance('a', 14, false) +
                      label->activeFont()->Advance('p', 14, false);
    EXPECT_NEAR(corners[0].x, 105 + textWidth, 1.5f);
    Type("", {UIKey::Return});
    // The caret object is switched off rather than destroyed, so the pointer found above can still
    // be used.
    EXPECT_FALSE(caret->activeSelf());
}

}
}
