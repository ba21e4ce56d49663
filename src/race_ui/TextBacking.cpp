/*
 * Shows a backing image only while its text is active and non-empty, with an opacity that follows
 * the text's.
 */
#include "race_ui/TextBacking.h"

#include <algorithm>

#include "platform/core/Application.h"

namespace leanline {

void TextBacking::Awake() {
    if (!text) text = GetComponent<engine::ui::Text>();
    if (!plate) plate = GetComponent<engine::ui::Image>();
    // Sets the plate's state now instead of waiting for the first frame's LateUpdate.
    LateUpdate();
}

void TextBacking::LateUpdate() {
    if (engine::Application::isHeadless()) return;  // only drawn
    engine::ui::Image* image = plate.get();
    if (!image) return;
    const engine::ui::Text* label = text.get();
    const bool shown = label && label->isActiveAndEnabled() && !label->text.empty();
    if (image->enabled() != shown) image->SetEnabled(shown);
    // A plateAlpha of 0.5 behind a label at 0.5 gives 0.25.
    if (shown) image->color.a = std::clamp(plateAlpha * label->color.a, 0.0f, 1.0f);
}

}
