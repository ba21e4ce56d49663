#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace leanline {

// Pulses its text's opacity up and down on real time (one rise and fall per
// 2 / fadeSpeed seconds).
class TextAlpha : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "TextAlpha";

    float fadeSpeed = 2.0f;
    engine::Ref<engine::ui::Text> text;

    static void Reflect(engine::FieldList<TextAlpha>& f) {
        f.Field("fadeSpeed", &TextAlpha::fadeSpeed);
        f.Field("text", &TextAlpha::text);
    }

    void Start() override;
    void Update() override;
};

}
