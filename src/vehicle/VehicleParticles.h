#pragma once

namespace engine {
class Component;
class GameObject;
}

namespace leanline {

// The particle emitters of the vehicle (skid smoke, dust, nitro flames) are
// driven on demand: automatic emission off, one particle at a time.
class VehicleParticles {
public:
    // The emitter on `go`, or null.
    static engine::Component* EmitterOn(engine::GameObject& go);
    // Switches off the automatic emission of the emitter on `go` (if any).
    static void StopAutoEmission(engine::GameObject& go);
    // Emits `count` particles from an emitter found with EmitterOn.
    static void Emit(engine::Component& emitter, int count);
};

}
