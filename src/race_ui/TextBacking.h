#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace leanline {

// A dark plate behind a heads-up text that comes and goes (the countdown, race
// messages, the finish banner): the plate shows only while the text has
// something to say and fades with the text, so an empty message leaves no
// box on screen. Both default to the graphics on the same object.
class TextBacking : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "TextBacking";

    engine::Ref<engine::ui::Text> text;
    engine::Ref<engine::ui::Image> plate;
    // The plate's opacity while the text is fully opaque, 0..1.
    float plateAlpha = 0.6f;

    static void Reflect(engine::FieldList<TextBacking>& f) {
        f.Field("text", &TextBacking::text);
        f.Field("plate", &TextBacking::plate);
        f.Field("plateAlpha", &TextBacking::plateAlpha).Range(0, 1);
    }

    void Awake() override;
    // After the texts were written this frame (messages are written by timed
    // routines, which run after Update).
    void LateUpdate() override;
};

}
