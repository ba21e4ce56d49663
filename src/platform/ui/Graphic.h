#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace engine::ui {

class UIMeshBuilder;
class RectTransform;
class Canvas;

// Base of everything a canvas draws: a colour and whether the element takes
// pointer hits. Selectables tint their target graphic without touching its
// `color`, so game code may set colours freely.
class Graphic : public Component {
public:
    Color color = Color::white;
    bool raycastTarget = true;

    // Emits the element's triangles in its rectangle's space (UI units, y up).
    // `pixelsPerUnit`: screen pixels per UI unit here (for text rasterising).
    virtual void Populate(UIMeshBuilder& out, const Rect& rect, float pixelsPerUnit) = 0;
    // A pointer at `local` (rectangle space) hits this element.
    virtual bool HitTest(const Vector2& local, const Rect& rect) const {
        return rect.Contains(local);
    }

    // Colour multiplier from transitions (selectables); white when untouched.
    const Color& tint() const { return tint_; }
    void SetTint(const Color& tint) { tint_ = tint; }
    // A ring drawn around the element while it has the keyboard / pad focus
    // (set by its selectable), so the focused button reads at a glance.
    bool focusOutline() const { return focusOutline_; }
    void SetFocusOutline(bool on) { focusOutline_ = on; }
    static constexpr float kFocusOutlinePixels = 4.0f;
    static constexpr Color kFocusOutlineColor{1.0f, 0.86f, 0.25f, 1.0f};

    // Colour alpha as set, for fades written by game code.
    void SetAlpha(float alpha) { color.a = alpha; }

    void OnEnable() override;
    void OnDisable() override;

    RectTransform* rectTransform() const;
    // The root canvas this element draws in, if any.
    Canvas* canvas() const;

protected:
    template <class T>
    static void ReflectGraphic(FieldList<T>& f) {
        f.Field("color", static_cast<Color T::*>(&T::color));
        f.Field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget));
    }

private:
    Color tint_ = Color::white;
    bool focusOutline_ = false;
};

}
