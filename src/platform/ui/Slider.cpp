/*
 * Keeps a slider's value within its range and mirrors it in the anchors of the fill and handle.
 * Presses and drags are mapped through the track's inverse transform to a position from 0 to 1
 * and, like navigation steps, end in Set, which clamps, updates the anchors and then raises the
 * event. OnEnable and LateUpdate bypass Set, so a value written directly is corrected without an
 * event.
 */
#include "platform/ui/Slider.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

// The limits are sorted first, so a slider with minValue above maxValue still clamps properly. NaN
// and infinities become the lower limit.
float Slider::Clamped(float v) const {
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    if (!std::isfinite(v)) v = lo;
    v = Mathf::Clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::Set(float v, bool notify) {
    float c = Clamped(v);
    // Compared after clamping, so pushing against an end raises no event. The value and visuals
    // are updated first, so listeners see the new state.
    bool changed = c != value;
    value = c;
    UpdateVisuals();
    if (changed && notify) onValueChanged.Invoke(value);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // An empty range has no meaningful position, so it reads as 0 instead of dividing by zero.
    if (Mathf::Approximately(minValue, maxValue)) return 0;
    return Mathf::InverseLerp(minValue, maxValue, value);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(Mathf::Lerp(minValue, maxValue, n));
}

void Slider::OnEnable() {
    // A value authored out of range is brought in without an event.
    value = Clamped(value);
    UpdateVisuals();
}

void Slider::LateUpdate() {
    Selectable::LateUpdate();
    // Game code may write `value` directly; keep the bar in step.
    value = Clamped(value);
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int axis = horizontal() ? 0 : 1;
    if (RectTransform* fill = fillRect.get()) {
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        // At n = 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed. The other axis keeps 0 to
        // 1.
        if (reversed())
            lo[axis] = 1 - n;
        else
            hi[axis] = n;
        fill->anchorMin = lo;
        fill->anchorMax = hi;
    }
    if (RectTransform* handle = handleRect.get()) {
        Vector2 lo = Vector2::zero, hi = Vector2::one;
        float at = reversed() ? 1 - n : n;
        // Equal anchors place the handle at a point on this axis, so it moves without stretching.
        lo[axis] = hi[axis] = at;
        handle->anchorMin = lo;
        handle->anchorMax = hi;
    }
}

void Slider::SetFromPointer(const Vector2& screen) {
    // The track is the handle's parent (or the fill's, or the slider itself).
    RectTransform* track = nullptr;
    for (RectTransform* r : {handleRect.get(), fillRect.get()}) {
        if (!r) continue;
        if (GameObject* p = r->gameObject()->parent())
            if (auto* rt = p->GetComponent<RectTransform>()) {
                track = rt;
                break;
            }
    }
    if (!track) track = GetComponent<RectTransform>();
    if (!track) return;
    Affine2D m = track->LocalToScreen();
    // A track scaled to nothing has no inverse; the value then stays as it is.
    if (!m.invertible()) return;
    Vector2 local = m.Inverse().Apply(screen);
    Rect r = track->rect();
    Vector2 n = r.PointToNormalized(local);
    float t = horizontal() ? n.x : n.y;
    // Mirrors UpdateVisuals: on a reversed slider a press at 0.7 means 0.3.
    if (reversed()) t = 1 - t;
    SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetFromPointer(e.position);
}

void Slider::OnDrag(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    SetFromPointer(e.position);
}

void Slider::OnMove(AxisEventData& e) {
    if (!IsInteractable()) return Selectable::OnMove(e);
    bool alongAxis = horizontal()
                         ? (e.moveDir == MoveDirection::Left || e.moveDir == MoveDirection::Right)
                         : (e.moveDir == MoveDirection::Up || e.moveDir == MoveDirection::Down);
    // Moves across the axis go to normal navigation, which is how the selection leaves the slider.
    if (!alongAxis) return Selectable::OnMove(e);
    bool increase = e.moveDir == MoveDirection::Right || e.moveDir == MoveDirection::Up;
    if (reversed()) increase = !increase;
    // A tenth of the range per step, or one for whole numbers.
    float step = wholeNumbers ? 1.0f : std::abs(maxValue - minValue) * 0.1f;
    // Makes an increase mean towards maxValue. With a range of 10 to 0, Right takes 5 to 4, and
    // the handle still goes right.
    float sign = maxValue >= minValue ? 1.0f : -1.0f;
    SetValue(value + (increase ? step : -step) * sign);
    // Used even at the end of the range, so holding a direction does not jump to a neighbour.
    e.Use();
}

}
