#pragma once

#include "platform/core/Ref.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UIEvent.h"

namespace engine::ui {

// An on/off switch: a click or submit flips `isOn` and raises
// `onValueChanged(isOn)`; `graphic` (the check mark) shows while on.
class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    bool isOn = true;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    UIEvent<bool> onValueChanged;

    static void Reflect(FieldList<Toggle>& f) {
        ReflectSelectable(f);
        f.Field("isOn", &Toggle::isOn);
        f.Field("graphic", &Toggle::graphic);
        f.Field("group", &Toggle::group);
        f.Field("onValueChanged", &Toggle::onValueChanged);
    }

    // Sets the state; raises onValueChanged when it changed. In a group that
    // does not allow switching off, the toggle that is on stays on.
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);

    void OnEnable() override;
    void LateUpdate() override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;

private:
    friend class ToggleGroup;
    void Set(bool value, bool notify);
    void UpdateGraphic();
};

}
