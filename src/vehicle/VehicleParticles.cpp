#include "vehicle/VehicleParticles.h"

#include "platform/core/GameObject.h"

#if __has_include("platform/render/ParticleSystem.h")
#include "platform/render/ParticleSystem.h"
#define LEANLINE_VEHICLE_PARTICLES 1
#endif

namespace leanline {

#ifdef LEANLINE_VEHICLE_PARTICLES

engine::Component* VehicleParticles::EmitterOn(engine::GameObject& go) {
    return go.GetComponent<engine::ParticleSystem>();
}

void VehicleParticles::StopAutoEmission(engine::GameObject& go) {
    if (auto* ps = go.GetComponent<engine::ParticleSystem>()) {
        ps->enableEmission = false;
        // Playing with emission off: particles come only from Emit.
        ps->Play();
    }
}

void VehicleParticles::Emit(engine::Component& emitter, int count) {
    if (auto* ps = dynamic_cast<engine::ParticleSystem*>(&emitter)) ps->Emit(count);
}

#else

// Builds without a renderer have no emitters: nothing to find or drive.
engine::Component* VehicleParticles::EmitterOn(engine::GameObject&) {
    return nullptr;
}
void VehicleParticles::StopAutoEmission(engine::GameObject&) {}
void VehicleParticles::Emit(engine::Component&, int) {}

#endif

}
