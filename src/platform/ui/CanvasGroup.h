#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"

namespace engine::ui {

// Fades and switches a whole UI subtree: `alpha` multiplies the colour alpha
// of everything below, `interactable` off makes the selectables below ignore
// input, `blocksRaycasts` off lets pointers pass through the subtree's
// graphics. Groups multiply down the tree unless `ignoreParentGroups`.
class CanvasGroup final : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    static void Reflect(FieldList<CanvasGroup>& f) {
        f.Field("alpha", &CanvasGroup::alpha).Range(0, 1);
        f.Field("interactable", &CanvasGroup::interactable);
        f.Field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
        f.Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    }

    void OnEnable() override;
    void OnDisable() override;
};

}
