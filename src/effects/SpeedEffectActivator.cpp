/*
 * Drives the overlay's opacity from the watched body's speed or from the nitro. Start only
 * launches a coroutine, which finds the overlay's material and, if none was authored, the player's
 * body. Update returns at once until both are present, then writes a new colour each frame.
 */
#include "effects/SpeedEffectActivator.h"

#include "effects/RiderRules.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Renderer.h"
#include "vehicle/NitroManager.h"

namespace leanline {

void SpeedEffectActivator::Reflect(engine::FieldList<SpeedEffectActivator>& f) {
    f.Field("speedMovingObject", &SpeedEffectActivator::speedMovingObject);
    f.Field("minVelocityToActivateEffect", &SpeedEffectActivator::minVelocityToActivateEffect)
        .Unit("m/s");
    f.Field("velocityBased", &SpeedEffectActivator::velocityBased);
    f.Field("tempColor", &SpeedEffectActivator::tempColor);
}

void SpeedEffectActivator::Start() {
    StartCoroutine(FindPartners());
}

engine::Routine SpeedEffectActivator::FindPartners() {
    co_await engine::WaitForSeconds(kStartDelay);
    if (auto* r = GetComponent<engine::Renderer>()) thisMaterial = r->material();
    if (!speedMovingObject)
        if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
            speedMovingObject = player->GetComponent<engine::Rigidbody>();
}

void SpeedEffectActivator::Update() {
    if (!speedMovingObject || !thisMaterial) return;
    bool on = false;
    if (velocityBased)
        on = speedMovingObject->velocity().magnitude() >= minVelocityToActivateEffect;
    else
        on = NitroManager::Instance && NitroManager::Instance->UsingNitro();
    // The fade has no state of its own: it reads the material's alpha back. From 0 with frames of
    // 0.02 s, alpha goes to 0.04, then to 0.04 + 0.96 × 0.04 = 0.0784.
    const float alpha =
        RiderRules::FadeSpeedLines(thisMaterial->color().a, on, engine::Time::deltaTime());
    tempColor = engine::Color(1, 1, 1, alpha);
    thisMaterial->SetColor(tempColor);
}

}
