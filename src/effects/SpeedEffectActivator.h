#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/math/Color.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"

namespace leanline {

// Fades a speed-lines overlay (the renderer on this object) in while the
// player goes fast, or, with `velocityBased` off, while the nitro burns, and
// out otherwise. Each frame closes frame time × 2 of the gap to the target
// opacity. Without a watched body (none authored, no "Player" object) it
// does nothing.
class SpeedEffectActivator : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "SpeedEffectActivator";
    // Wait before the overlay and the player are looked up, s.
    static constexpr float kStartDelay = 0.1f;

    engine::Ref<engine::Rigidbody> speedMovingObject;
    float minVelocityToActivateEffect = 30.0f;  // m/s
    bool velocityBased = true;
    engine::Material* thisMaterial = nullptr;  // the overlay's own instance
    engine::Color tempColor;                   // the last colour written

    static void Reflect(engine::FieldList<SpeedEffectActivator>& f);

    void Start() override;
    void Update() override;

private:
    engine::Routine FindPartners();
};

}
