#pragma once

namespace leanline {

// The rider and visual effects: IKRacer, IKBoneViewer, SpeedEffectActivator,
// RiderSkin, BrakeLightProjector.
void RegisterEffectsComponents();

}
