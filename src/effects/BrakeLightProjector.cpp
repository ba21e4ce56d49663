/*
 * Switches a set of projector objects with the brake input of the bike found at start, writing to
 * them only when the state changes.
 */
#include "effects/BrakeLightProjector.h"

#include "platform/core/GameObject.h"

namespace leanline {

void BrakeLightProjector::Reflect(engine::FieldList<BrakeLightProjector>& f) {
    f.Field("lightProjectors", &BrakeLightProjector::lightProjectors);
}

void BrakeLightProjector::Start() {
    vehicle = GetComponentInParent<Motorbike_Controller>();
}

void BrakeLightProjector::Update() {
    if (lightProjectors.empty() || !vehicle) return;
    engine::GameObject* first = lightProjectors.front().get();
    // An empty first entry stops the whole update, while later empty ones are just skipped.
    if (!first) return;
    const bool braking = vehicle->brakeInput > 0.0f;
    // The first projector's active state serves as the memory of the last switch, so no separate
    // flag is kept.
    if (braking == first->activeSelf()) return;
    for (const auto& p : lightProjectors)
        if (p) p->SetActive(braking);
}

}
