/*
 * Keeps the group tracked by the UI system while it is enabled.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/ui/UISystem.h"

namespace engine::ui {

void CanvasGroup::OnEnable() {
    UISystem::Track(*this);
}

void CanvasGroup::OnDisable() {
    UISystem::Untrack(*this);
}

}
