#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/Terrain.h"
#include "platform/physics/TerrainData.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/render/ParticleSystem.h"
#include "vehicle/SurfaceType.h"

namespace leanline {

class Skidmark;
class SurfaceManager;

// One wheel's ground effects: finds the surface under the wheel in the
// scene's surface table and, while the wheel slips (shouldEmit, set by the
// bike every frame), raises the surface's particles, lays skidmarks where the
// surface allows them and turns up the surface's skid sound. Also applies the
// suspension the bike asks for. Idle for good in a scene without a table.
class Wheels : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "Wheels";

    engine::Ref<SurfaceManager> surfaceManager;
    std::string currentTexture;  // texture of the terrain layer under the wheel, "" for none
    engine::Ref<engine::PhysicMaterial> currentPhysicMaterial;
    engine::Ref<engine::WheelCollider> wheelCollider;
    engine::WheelHit wheelHit;
    engine::Ref<Skidmark> skidmarks;
    int lastSkid = 0;
    engine::Ref<engine::Terrain> terrain;
    engine::Ref<engine::TerrainData> terrainData;
    std::vector<engine::TerrainLayer> splatPrototypes;
    engine::Ref<engine::AudioSource> skidAudioSource;
    bool shouldEmit = false;
    bool wheelOnPenaltySurface = false;
    engine::Ref<engine::ParticleSystem> particleToEmit;
    bool useSkidmarks = false;
    std::vector<std::string> wheelParticleChildren;

    static void Reflect(engine::FieldList<Wheels>& f);

    void Start() override;
    void Update() override;

    // Suspension set-up: spring (N/m) and damper (N s/m) keeping the spring's
    // target position, wheel mass (kg), damping rate 1.
    void SetupWheelCollider(float mass, float spring, float damper);
    // Weights of every terrain layer under a world position, in layer order.
    std::vector<float> GetTextureMix(const engine::Vector3& worldPos);
    // The heaviest layer there (the lower layer on a tie).
    int GetTerrainTexture(const engine::Vector3& worldPos);

private:
    template <class Entry>
    void ApplySurface(const Entry& entry);
    void DetectSurface();
    void EmitEffects();
};

}
