#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace engine::ui {

class RectTransform;

enum class Transition { None = 0, ColorTint = 1 };
LEANLINE_REFLECT_ENUM(Transition, {"None", 0}, {"ColorTint", 1})

// Which directions keyboard and pad navigation may leave this element in.
enum class NavigationMode { None = 0, Horizontal = 1, Vertical = 2, Automatic = 3 };
LEANLINE_REFLECT_ENUM(NavigationMode, {"None", 0}, {"Horizontal", 1}, {"Vertical", 2},
                      {"Automatic", 3})

// Tints of a selectable's target graphic per state (multiplied with its colour).
struct ColorBlock {
    Color normalColor = Color::white;
    Color highlightedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color pressedColor{0.7843137f, 0.7843137f, 0.7843137f, 1};
    Color selectedColor{0.9607843f, 0.9607843f, 0.9607843f, 1};
    Color disabledColor{0.7843137f, 0.7843137f, 0.7843137f, 0.5019608f};
    float colorMultiplier = 1;

    static void Reflect(FieldList<ColorBlock>& f) {
        f.Field("normalColor", &ColorBlock::normalColor);
        f.Field("highlightedColor", &ColorBlock::highlightedColor);
        f.Field("pressedColor", &ColorBlock::pressedColor);
        f.Field("selectedColor", &ColorBlock::selectedColor);
        f.Field("disabledColor", &ColorBlock::disabledColor);
        f.Field("colorMultiplier", &ColorBlock::colorMultiplier).Range(1, 5);
    }
};

// Base of the interactive widgets: the interactable switch (also switched off
// by a CanvasGroup above), pointer hover and press states shown as colour
// tints, selection by the event system and automatic keyboard / pad
// navigation to the nearest selectable in the pressed direction.
//
// A selectable that is not interactable still takes the pointer (its graphic
// is a raycast target), so a disabled button covers what lies beneath it.
class Selectable : public Behaviour,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler,
                   public IMoveHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;
    NavigationMode navigation = NavigationMode::Automatic;

    // Interactable here and not switched off by a canvas group above.
    bool IsInteractable() const;
    // Keys and pads reach it: taking part in navigation (not `None`) and on a
    // canvas that is drawn now. Touch-only buttons and hidden panels are left
    // out, so a key that also drives the game never presses them.
    bool TakesKeys() const;
    SelectionState currentSelectionState() const;
    void Select();
    bool isPointerInside() const { return pointerInside_; }
    bool isPointerDown() const { return pointerDown_; }

    // The selectable to move to in a screen direction (y up), or null.
    Selectable* FindSelectable(const Vector2& direction) const;
    Selectable* FindSelectableOnLeft() const { return FindSelectable(Vector2::left); }
    Selectable* FindSelectableOnRight() const { return FindSelectable(Vector2::right); }
    Selectable* FindSelectableOnUp() const { return FindSelectable(Vector2::up); }
    Selectable* FindSelectableOnDown() const { return FindSelectable(Vector2::down); }
    // The interactable selectable nearest the screen's top left, for pads.
    static Selectable* FirstOnScreen();

    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

protected:
    template <class T>
    static void ReflectSelectable(FieldList<T>& f) {
        f.Field("interactable", static_cast<bool T::*>(&T::interactable));
        f.Field("transition", static_cast<Transition T::*>(&T::transition));
        f.Field("colors", static_cast<ColorBlock T::*>(&T::colors));
        f.Field("targetGraphic", static_cast<Ref<Graphic> T::*>(&T::targetGraphic));
        f.Field("navigation", static_cast<NavigationMode T::*>(&T::navigation));
    }
    // Applies the state's tint to the target graphic.
    void UpdateTint();
    // Screen centre of this element (pixels, y up).
    Vector2 ScreenCenter() const;

private:
    bool pointerInside_ = false;
    bool pointerDown_ = false;
    bool hasSelection_ = false;
};

}
