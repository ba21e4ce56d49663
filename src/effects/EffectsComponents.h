#pragma once

namespace leanline {

// The rider and visual effects: IKRacer, SpeedEffectActivator, RiderSkin,
// BrakeLightProjector.
void RegisterEffectsComponents();

}
