#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };
LEANLINE_REFLECT_ENUM(SliderDirection, {"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2},
                      {"TopToBottom", 3})

// A value between `minValue` and `maxValue` set by pressing or dragging along
// the slider (or by left/right, up/down navigation along its axis), shown by
// stretching `fillRect` and placing `handleRect` in their parents' rectangles.
class Slider : public Selectable, public IDragHandler {
public:
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    float value = 0;
    UIEvent<float> onValueChanged;

    static void Reflect(FieldList<Slider>& f) {
        ReflectSelectable(f);
        f.Field("fillRect", &Slider::fillRect);
        f.Field("handleRect", &Slider::handleRect);
        f.Field("direction", &Slider::direction);
        f.Field("minValue", &Slider::minValue);
        f.Field("maxValue", &Slider::maxValue);
        f.Field("wholeNumbers", &Slider::wholeNumbers);
        f.Field("value", &Slider::value);
        f.Field("onValueChanged", &Slider::onValueChanged);
    }

    // Clamps (and rounds for whole numbers); raises onValueChanged on change.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnMove(AxisEventData& eventData) override;

private:
    void Set(float v, bool notify);
    float Clamped(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const Vector2& screen);
    bool horizontal() const {
        return direction == SliderDirection::LeftToRight ||
               direction == SliderDirection::RightToLeft;
    }
    bool reversed() const {
        return direction == SliderDirection::RightToLeft ||
               direction == SliderDirection::TopToBottom;
    }
};

}
