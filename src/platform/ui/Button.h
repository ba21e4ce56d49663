#pragma once

#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace engine::ui {

// A clickable button: a left click (press and release over it) or a submit
// while selected raises `onClick`, when interactable.
class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UIEvent<> onClick;

    static void Reflect(FieldList<Button>& f) {
        ReflectSelectable(f);
        f.Field("onClick", &Button::onClick);
    }

    // What a click does, for code that presses the button itself.
    void Press();

    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
};

}
