/*
 * Passes the component types of the effects group to RegisterComponent one by one; a new type
 * needs its own line here and its header above.
 */
#include "effects/EffectsComponents.h"

#include "effects/BrakeLightProjector.h"
#include "effects/IKBoneViewer.h"
#include "effects/IKRacer.h"
#include "effects/RiderSkin.h"
#include "effects/SpeedEffectActivator.h"
#include "race/RegisterComponent.h"

namespace leanline {

void RegisterEffectsComponents() {
    RegisterComponent<IKRacer>();
    RegisterComponent<IKBoneViewer>();
    RegisterComponent<SpeedEffectActivator>();
    RegisterComponent<RiderSkin>();
    RegisterComponent<BrakeLightProjector>();
}

}
