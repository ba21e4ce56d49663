#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEvent.h"

namespace leanline {

// Raises scene-authored calls whenever a toggle turns on (never when it turns off).
class ToggleOnClick : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ToggleOnClick";
    // Optional: the toggle on the same object when unset.
    engine::Ref<engine::ui::Toggle> thisToggle;
    engine::ui::UIEvent<> onClick;

    static void Reflect(engine::FieldList<ToggleOnClick>& f) {
        f.Field("thisToggle", &ToggleOnClick::thisToggle);
        f.Field("onClick", &ToggleOnClick::onClick);
    }

    void Start() override;
    void OnDestroy() override;

private:
    int listener_ = 0;
};

}
