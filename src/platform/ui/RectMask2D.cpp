/*
 * Keeps the mask tracked by UISystem from enable until disable.
 */
#include "platform/ui/RectMask2D.h"

#include "platform/ui/UISystem.h"

namespace engine::ui {

void RectMask2D::OnEnable() {
    UISystem::Track(*this);
}

void RectMask2D::OnDisable() {
    UISystem::Untrack(*this);
}

}
