/*
 * Registers a graphic with the UI system while it is enabled, and finds its rectangle and canvas.
 */
#include "platform/ui/Graphic.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

namespace engine::ui {

void Graphic::OnEnable() {
    UISystem::Track(*this);
}

void Graphic::OnDisable() {
    UISystem::Untrack(*this);
}

RectTransform* Graphic::rectTransform() const {
    return GetComponent<RectTransform>();
}

Canvas* Graphic::canvas() const {
    Canvas* found = nullptr;
    // Climbs past the first match, so the outermost canvas wins over nested ones.
    for (GameObject* go = gameObject(); go; go = go->parent())
        if (auto* c = go->GetComponent<Canvas>()) found = c;
    return found;
}

}
