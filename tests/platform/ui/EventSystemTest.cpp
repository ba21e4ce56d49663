/*
 * Checks how pointer, submit and move input becomes clicks, hover, selection and handler calls.
 * The tests lay out boxes in a scene, feed its input frame directly or through Click and Pointer,
 * and the event system acts on that input as the world steps. Results are read from click
 * counters, recorded handler calls, selection states and the selected object. Rectangles have y
 * upwards, and a later sibling lies on top of an earlier one.
 */
#include "platform/ui/EventSystem.h"

#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/RectMask2D.h"

namespace engine::ui {
namespace {

using test::UITestScene;

// A game component on a touch button: records the pointer calls it gets, as
// the mobile steering buttons do.
class PressRecorder : public Behaviour,
                      public IPointerDownHandler,
                      public IPointerUpHandler,
                      public IPointerEnterHandler,
                      public IPointerExitHandler,
                      public IDragHandler {
public:
    // Call names in order of arrival, so a test can compare the whole sequence and not just how
    // often something happened.
    std::vector<std::string> calls;
    // Id from the latest down or up; enter, exit and drag leave it unchanged.
    int lastPointer = 0;
    void OnPointerDown(PointerEventData& e) override {
        calls.push_back("down");
        lastPointer = e.pointerId;
    }
    void OnPointerUp(PointerEventData& e) override {
        calls.push_back("up");
        lastPointer = e.pointerId;
    }
    void OnPointerEnter(PointerEventData&) override { calls.push_back("enter"); }
    void OnPointerExit(PointerEventData&) override { calls.push_back("exit"); }
    void OnDrag(PointerEventData&) override { calls.push_back("drag"); }
};

// The listener keeps a pointer to this counter, so a counter must not move or go away while its
// button can still be clicked.
struct ClickCounter {
    int count = 0;
    void Listen(Button* b) {
        b->onClick.AddListener([this] { ++count; });
    }
};

// The button goes on the same object as the box's image, which is the graphic that pointer hits
// land on.
Button* MakeButton(UITestScene& s, const std::string& name, const Rect& r) {
    Image* image = s.Box(name, r);
    return image->gameObject()->AddComponent<Button>();
}

TEST(EventSystemTest, ClickGoesToTheTopmostOfOverlappingButtons) {
    UITestScene s;
    ClickCounter below, above;
    Button* b1 = MakeButton(s, "Below", Rect(100, 100, 200, 100));
    Button* b2 = MakeButton(s, "Above", Rect(200, 100, 200, 100));  // later sibling: on top
    below.Listen(b1);
    above.Listen(b2);
    // The buttons span x 100..300 and 200..400, so x 250 lies in both and x 150 in the lower one
    // alone.
    s.Click({250, 150});  // the overlap
    EXPECT_EQ(above.count, 1);
    EXPECT_EQ(below.count, 0);
    s.Click({150, 150});  // only the lower one
    EXPECT_EQ(below.count, 1);
    s.Click({500, 500});  // nothing
    // Both counters stood at 1 before this click, so a sum of 2 shows that the miss added nothing.
    EXPECT_EQ(above.count + below.count, 2);

    // Reordering the siblings changes which is on top.
    b1->transform()->SetAsLastSibling();
    s.Click({250, 150});
    EXPECT_EQ(below.count, 2);
    EXPECT_EQ(above.count, 1);
}

TEST(EventSystemTest, DisabledButtonsNeitherClickNorLetThePressThrough) {
    UITestScene s;
    ClickCounter below, disabled;
    below.Listen(MakeButton(s, "Below", Rect(100, 100, 200, 100)));
    Button* top = MakeButton(s, "Disabled", Rect(100, 100, 200, 100));
    disabled.Listen(top);
    top->interactable = false;
    // Both buttons fill the same rectangle. The disabled one still takes the hit, so the press
    // stops there and does not reach the one below.
    s.Click({150, 150});
    EXPECT_EQ(disabled.count, 0);
    EXPECT_EQ(below.count, 0);
    // Submit does not press it either.
    s.events->SetSelectedGameObject(top->gameObject());
    s.input->frame.submit = true;
    s.world.Step();
    EXPECT_EQ(disabled.count, 0);
    // A canvas group switches interaction off for the subtree the same way.
    top->interactable = true;
    // The button's own flag is back on, so it is the group alone that keeps the click away.
    top->gameObject()->AddComponent<CanvasGroup>()->interactable = false;
    s.Click({150, 150});
    EXPECT_EQ(disabled.count, 0);
    // The state takes the group into account: it reads Disabled although the button's own
    // interactable is true.
    EXPECT_EQ(top->currentSelectionState(), Selectable::SelectionState::Disabled);
    top->gameObject()->GetComponent<CanvasGroup>()->interactable = true;
    s.Click({150, 150});
    EXPECT_EQ(disabled.count, 1);
}

TEST(EventSystemTest, PassThroughGraphicsAndGroupsLetPressesReachBelow) {
    UITestScene s;
    ClickCounter below;
    below.Listen(MakeButton(s, "Below", Rect(100, 100, 200, 100)));
    // The label covers the button exactly, so a click reaches the button only when the label lets
    // it through.
    Image* label = s.Box("Label", Rect(100, 100, 200, 100));
    label->raycastTarget = false;
    s.Click({150, 150});
    EXPECT_EQ(below.count, 1);
    label->raycastTarget = true;
    s.Click({150, 150});
    EXPECT_EQ(below.count, 1);  // an image that takes hits covers the button
    // raycastTarget is still on, so here it is the group's blocksRaycasts that opens the way to
    // the button.
    label->gameObject()->AddComponent<CanvasGroup>()->blocksRaycasts = false;
    s.Click({150, 150});
    EXPECT_EQ(below.count, 2);
    label->gameObject()->SetActive(false);
    s.Click({150, 150});
    EXPECT_EQ(below.count, 3);
}

TEST(EventSystemTest, HigherCanvasTakesThePressAndMasksCutHits) {
    UITestScene s;
    ClickCounter base, overlay;
    base.Listen(MakeButton(s, "Base", Rect(0, 0, 400, 400)));
    GameObject* top = s.world.Create("Popup Canvas");
    top->AddComponent<Canvas>()->sortingOrder = 10;
    Image* popup = s.Box("Popup", Rect(0, 0, 100, 100), Color::white, top);
    overlay.Listen(popup->gameObject()->AddComponent<Button>());
    // Sorting order wins over enabling order both ways.
    s.canvas->sortingOrder = 20;
    s.Click({50, 50});
    EXPECT_EQ(base.count, 1);
    s.canvas->sortingOrder = 0;
    s.Click({50, 50});
    EXPECT_EQ(overlay.count, 1);

    // A child outside its mask's rectangle cannot be hit there.
    GameObject* clip = s.Element("Clip", Rect(300, 300, 50, 50));
    clip->AddComponent<RectMask2D>();
    ClickCounter clipped;
    clipped.Listen(MakeButton(s, "Wide", Rect(0, 0, 200, 50)));
    // MakeButton puts its box under the scene's canvas, so the button is looked up there and then
    // moved below the clip.
    GameObject* wide = s.world.world().FindGameObject("Canvas/Wide");
    ASSERT_NE(wide, nullptr);
    // With false the button keeps its local placement, which now counts from the clip's corner: it
    // spans x 300..500 and y 300..350, while the mask ends at x 350.
    wide->transform()->SetParent(clip->transform(), false);
    s.Click({320, 320});
    EXPECT_EQ(clipped.count, 1);
    // This point is inside the button but 100 units past the mask's right edge, so the count stays
    // at 1.
    s.Click({450, 320});
    EXPECT_EQ(clipped.count, 1);
}

TEST(EventSystemTest, ReleasingElsewhereIsNoClickAndEnterExitFollowTheMouse) {
    UITestScene s;
    ClickCounter clicks;
    Button* b = MakeButton(s, "Button", Rect(100, 100, 100, 100));
    clicks.Listen(b);
    auto* rec = b->gameObject()->AddComponent<PressRecorder>();
    s.Pointer({150, 150}, false);
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"enter"}));
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
    s.Pointer({150, 150}, true);
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Pressed);
    s.Pointer({155, 150}, true);  // below the drag threshold
    // Exit comes before drag, and the drag still goes to the button that was pressed although the
    // pointer is no longer over it.
    s.Pointer({400, 400}, true);  // out: exit, then a drag
    s.Pointer({400, 400}, false);
    EXPECT_EQ(clicks.count, 0);
    // The up also goes to the pressed button, wherever the pointer is by then. A click needs the
    // release to be over what was pressed, so none is counted.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"enter", "down", "exit", "drag", "up"}));
    EXPECT_FALSE(s.events->IsPointerOverGameObject());
    s.Pointer({150, 150}, false);
    EXPECT_TRUE(s.events->IsPointerOverGameObject());
    // Pressed outside and released over it: no click either.
    s.Pointer({400, 400}, false);
    // This press lands on nothing, so the later release over the button has no press there to
    // match.
    s.Pointer({400, 400}, true);
    s.Pointer({150, 150}, true);
    s.Pointer({150, 150}, false);
    EXPECT_EQ(clicks.count, 0);
}

TEST(EventSystemTest, RightButtonNeitherClicksNorEndsTheHover) {
    UITestScene s;
    ClickCounter clicks;
    Button* b = MakeButton(s, "Button", Rect(100, 100, 100, 100));
    clicks.Listen(b);
    s.Pointer({150, 150}, false);
    ASSERT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
    // The right button is a pointer of its own with id -2, next to the one that already hovers
    // over the button.
    s.input->frame.pointers.push_back({-2, {150, 150}, true, PointerButton::Right});
    s.world.Step();
    // The entry stays for one more frame with down false, so the event system sees a release
    // before the pointer disappears.
    s.input->frame.pointers.back().down = false;
    s.world.Step();
    s.input->RemovePointer(-2);
    s.world.Step();
    EXPECT_EQ(clicks.count, 0);
    // The first pointer has not moved off the button, so the highlight must survive the removal of
    // the second.
    EXPECT_EQ(b->currentSelectionState(), Selectable::SelectionState::Highlighted);
}

TEST(EventSystemTest, FingersAreTrackedSeparately) {
    UITestScene s;
    auto* gas =
        s.Box("Accelerate", Rect(600, 0, 200, 200))->gameObject()->AddComponent<PressRecorder>();
    auto* left =
        s.Box("Steer Left", Rect(0, 0, 200, 200))->gameObject()->AddComponent<PressRecorder>();
    // Pointer 0 stays down on the first button while pointer 1 presses the other, so both presses
    // are in progress at once.
    s.input->SetPointer(0, {700, 100}, true);
    s.world.Step();
    s.input->SetPointer(1, {100, 100}, true);
    s.world.Step();
    EXPECT_EQ(gas->calls, (std::vector<std::string>{"enter", "down"}));
    EXPECT_EQ(left->calls, (std::vector<std::string>{"enter", "down"}));
    EXPECT_EQ(left->lastPointer, 1);
    // The first finger lifts (and vanishes without a last frame): only its
    // button is released.
    s.input->RemovePointer(0);
    s.world.Step();
    // A pointer that vanishes while down is treated as released: up is sent first and then exit.
    EXPECT_EQ(gas->calls, (std::vector<std::string>{"enter", "down", "up", "exit"}));
    // Still just enter and down, so the loss of pointer 0 did not touch the press of pointer 1.
    EXPECT_EQ(left->calls.size(), 2u);
    // This finger ends with a proper release frame and gets the same calls as the one that
    // vanished.
    s.input->SetPointer(1, {100, 100}, false);
    s.world.Step();
    EXPECT_EQ(left->calls, (std::vector<std::string>{"enter", "down", "up", "exit"}));
}

TEST(EventSystemTest, HandlersOnParentsReceiveEventsFromChildGraphics) {
    UITestScene s;
    GameObject* button = s.Element("Button", Rect(100, 100, 200, 100));
    auto* rec = button->AddComponent<PressRecorder>();
    // The parent has no graphic, so the icon is what gets hit. As a child of the box at (100, 100)
    // it spans 110..160 on both axes, which includes (120, 120).
    s.Box("Icon", Rect(10, 10, 50, 50), Color::white, button);
    s.Pointer({120, 120}, true);
    s.Pointer({120, 120}, false);
    // No exit follows the up because this pointer goes on hovering after its release, whereas the
    // released fingers in the test above get one.
    EXPECT_EQ(rec->calls, (std::vector<std::string>{"enter", "down", "up"}));
    // The search starts at the icon, which has no handler, and goes up to the parent that does.
    EXPECT_EQ(ExecuteEvents::GetEventHandler<IPointerDownHandler>(
                  s.world.world().FindGameObject("Canvas/Button/Icon")),
              button);
}

TEST(EventSystemTest, PressingSelectsAndPressingNothingDeselects) {
    UITestScene s;
    Button* b = MakeButton(s, "Button", Rect(100, 100, 100, 100));
    s.Click({150, 150});
    EXPECT_EQ(s.events->currentSelectedGameObject(), b->gameObject());
    s.Click({500, 500});
    EXPECT_EQ(s.events->currentSelectedGameObject(), nullptr);
}

// Keys reach only what keyboard navigation may: a touch-only button (navigation
// None) takes no Enter even when selected, and buttons on a hidden canvas
// are never picked by a move; the panel that is up gets the keys.
TEST(EventSystemTest, KeysReachOnlyButtonsOnShownPanelsThatTakePart) {
    UITestScene s;
    ClickCounter touchClicks, hiddenClicks, panelClicks;
    Button* touch = MakeButton(s, "Touch Pause", Rect(10, 540, 50, 50));
    touch->navigation = NavigationMode::None;
    touchClicks.Listen(touch);
    GameObject* hiddenCanvas = s.world.Create("Hidden Canvas");
    hiddenCanvas->AddComponent<RectTransform>();
    auto* canvas = hiddenCanvas->AddComponent<Canvas>();
    Button* hidden = MakeButton(s, "Hidden", Rect(20, 450, 100, 50));
    hidden->gameObject()->transform()->SetParent(hiddenCanvas->transform(), false);
    hiddenClicks.Listen(hidden);
    // The canvas component is switched off while its object and the button stay active, so
    // navigation has to look at the canvas to leave the button out.
    canvas->SetEnabled(false);
    Button* resume = MakeButton(s, "Resume", Rect(300, 300, 100, 50));
    panelClicks.Listen(resume);

    s.Click({35, 565});
    EXPECT_EQ(touchClicks.count, 1);
    // The click counts, but a button with navigation None is not selected by being pressed.
    EXPECT_EQ(s.events->currentSelectedGameObject(), nullptr);
    s.events->SetSelectedGameObject(touch->gameObject());  // as code may
    s.input->frame.submit = true;
    s.world.Step();
    EXPECT_EQ(touchClicks.count, 1) << "Enter pressed the touch button again";

    // The hidden button at y 450 would lie on the way down from the touch button to Resume at y
    // 300, so landing on Resume shows that it was passed over.
    s.input->frame.move = {0, -1};
    s.world.Step();
    EXPECT_EQ(s.events->currentSelectedGameObject(), resume->gameObject());
    s.input->frame.move = {0, 0};
    s.world.Step();
    s.input->frame.submit = true;
    s.world.Step();
    EXPECT_EQ(panelClicks.count, 1);
    EXPECT_EQ(hiddenClicks.count, 0);
    EXPECT_FALSE(hidden->TakesKeys());
    EXPECT_FALSE(touch->TakesKeys());
    EXPECT_TRUE(resume->TakesKeys());
}

TEST(EventSystemTest, PadNavigationMovesSubmitsAndRepeats) {
    UITestScene s;
    ClickCounter a, c;
    Button* top = MakeButton(s, "Top", Rect(100, 400, 100, 50));
    Button* middle = MakeButton(s, "Middle", Rect(100, 300, 100, 50));
    Button* bottom = MakeButton(s, "Bottom", Rect(100, 200, 100, 50));
    Button* side = MakeButton(s, "Side", Rect(400, 300, 100, 50));
    a.Listen(middle);
    c.Listen(side);
    // Nothing selected: the first move picks the top-left-most button.
    s.input->frame.move = {0, -1};
    s.world.Step();
    EXPECT_EQ(s.events->currentSelectedGameObject(), top->gameObject());
    // Held: no repeat before half a second...
    s.world.StepFrames(10);
    EXPECT_EQ(s.events->currentSelectedGameObject(), top->gameObject());
    // ...then one move after 0.5 s and one every 0.1 s.
    s.world.StepFrames(15);
    EXPECT_EQ(s.events->currentSelectedGameObject(), middle->gameObject());
    s.world.StepFrames(5);
    EXPECT_EQ(s.events->currentSelectedGameObject(), bottom->gameObject());
    // Released and pressed again: moves at once; up goes back.
    s.input->frame.move = {0, 0};
    // A frame at rest ends the hold, so the next push counts as a new one and need not wait for
    // the repeat time.
    s.world.Step();
    s.input->frame.move = {0, 1};
    s.world.Step();
    EXPECT_EQ(s.events->currentSelectedGameObject(), middle->gameObject());
    s.input->frame.move = {0, 0};
    s.world.Step();
    s.input->frame.submit = true;
    s.world.Step();
    EXPECT_EQ(a.count, 1);
    // A slightly tilted stick still counts as a push to the right: from Middle it reaches Side and
    // not Top.
    s.input->frame.move = {1, 0.2f};
    s.world.Step();
    EXPECT_EQ(s.events->currentSelectedGameObject(), side->gameObject());
    EXPECT_EQ(side->currentSelectionState(), Selectable::SelectionState::Selected);
    // Nothing further right: the selection stays.
    s.input->frame.move = {0, 0};
    s.world.Step();
    s.input->frame.move = {1, 0};
    s.world.Step();
    EXPECT_EQ(s.events->currentSelectedGameObject(), side->gameObject());
    // Navigation off: nothing moves.
    s.events->sendNavigationEvents = false;
    s.input->frame.move = {-1, 0};
    s.world.Step();
    EXPECT_EQ(s.events->currentSelectedGameObject(), side->gameObject());
}

TEST(EventSystemTest, CurrentIsTheLastEnabledSystem) {
    UITestScene s;
    EXPECT_EQ(EventSystem::current(), s.events);
    // The new component is enabled as it is added, which makes it current at once. Disabling it
    // hands the role back to the system that is still enabled.
    auto* second = s.world.Create("Second")->AddComponent<EventSystem>();
    EXPECT_EQ(EventSystem::current(), second);
    second->SetEnabled(false);
    EXPECT_EQ(EventSystem::current(), s.events);
}

}
}
