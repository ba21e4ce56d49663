#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/ui/Affine2D.h"

namespace engine::ui {

// The rectangle of a UI element, placed in its parent's rectangle. The anchors
// (fractions of the parent's size) pin the element's corners to the parent;
// `sizeDelta` adds to the anchored size and `anchoredPosition` moves the pivot
// away from its anchored place. UI units, y up. The object's Transform adds
// its local rotation (about z) and scale around the pivot; its local position
// is not used for UI elements.
class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100, 100};

    static void Reflect(FieldList<RectTransform>& f) {
        f.Field("anchorMin", &RectTransform::anchorMin);
        f.Field("anchorMax", &RectTransform::anchorMax);
        f.Field("pivot", &RectTransform::pivot);
        f.Field("anchoredPosition", &RectTransform::anchoredPosition).Unit("UI units");
        f.Field("sizeDelta", &RectTransform::sizeDelta).Unit("UI units");
    }

    void OnEnable() override;
    void OnDisable() override;

    // The rectangle in its own space (origin at the pivot), from the parent's
    // current rectangle.
    Rect rect() const;
    // Local rectangle given the parent's local rectangle.
    Rect RectIn(const Rect& parentRect) const;
    // Maps this element's space into the parent's, given the parent's rectangle.
    Affine2D LocalToParent(const Rect& parentRect) const;
    // This element's space to screen pixels (y up), through its canvas; identity
    // outside a canvas.
    Affine2D LocalToScreen() const;

    // Offsets of the corners from their anchors, as a mainstream engine exposes
    // them for stretching elements.
    Vector2 offsetMin() const { return anchoredPosition - sizeDelta * pivot; }
    Vector2 offsetMax() const { return anchoredPosition + sizeDelta * (Vector2::one - pivot); }
    void SetOffsetMin(const Vector2& value);
    void SetOffsetMax(const Vector2& value);
    // Sets the size along one axis (0 x, 1 y) keeping the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretches to fill the parent.
    void StretchToParent();
    // Screen pixels (y up) of the four corners: bottom left, top left, top
    // right, bottom right.
    void GetWorldCorners(Vector2 (&corners)[4]) const;

    // The parent rectangle this element is laid out in: a parent element's
    // rectangle, or the canvas's when the parent is a canvas.
    Rect ParentRect() const;
};

}
