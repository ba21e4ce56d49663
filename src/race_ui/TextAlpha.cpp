/*
 * Drives a text's alpha as a triangle wave of unscaled time, so slowing game time leaves the pulse
 * unchanged.
 */
#include "race_ui/TextAlpha.h"

#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/ui/Text.h"

namespace leanline {

void TextAlpha::Start() {
    if (!text) text = GetComponent<engine::ui::Text>();
}

void TextAlpha::Update() {
    if (!text || !text->enabled() || text->text.empty()) return;
    // At fadeSpeed 2, alpha is 0.5 after 0.25 s, 1 after 0.5 s and 0 after 1 s.
    text->color.a =
        engine::Mathf::PingPong(static_cast<float>(engine::Time::unscaledTime()) * fadeSpeed, 1.0f);
}

}
