/*
 * Works out each frame what ground a wheel is on and turns that into sound, particles and
 * skidmarks. Start finds the scene's surface table, the skidmarks and the audio source, and hangs
 * a copy of each surface effect under the wheel. Update then keeps a fixed order: the collider
 * fills wheelHit, DetectSurface looks for table entries that match it, ApplySurface sets the clip,
 * emitter and flags from them, and EmitEffects acts on the result. Without a surface table, Update
 * does nothing.
 */
#include "vehicle/Wheels.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/Prefab.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/TerrainCollider.h"
#include "vehicle/Skidmark.h"
#include "vehicle/SurfaceManager.h"
#include "vehicle/SurfaceRules.h"

namespace leanline {

using engine::Vector3;

namespace {
// Speed above which an off-road surface rumbles and throws dust, m/s.
constexpr float kOffRoadEffectSpeed = 5.0f;
// Opacity of every skidmark section.
constexpr float kSkidmarkIntensity = 0.5f;

// The name a copy of the prefab carries, "Smoke" becoming "Smoke(Clone)". Start uses it to avoid
// second copies and ApplySurface to find the right child, so both depend on instantiated objects
// being named this way. It is empty when there is no prefab or root.
std::string CloneName(const engine::AssetRef<engine::Prefab>& prefab) {
    return prefab && prefab->root() ? prefab->root()->name + "(Clone)" : std::string();
}
}

void Wheels::Reflect(engine::FieldList<Wheels>& f) {
    f.Field("surfaceManager", &Wheels::surfaceManager);
    f.Field("currentTexture", &Wheels::currentTexture);
    f.Field("wheelCollider", &Wheels::wheelCollider);
    f.Field("skidmarks", &Wheels::skidmarks);
    f.Field("lastSkid", &Wheels::lastSkid);
    f.Field("terrain", &Wheels::terrain);
    f.Field("splatPrototypes", &Wheels::splatPrototypes);
    f.Field("skidAudioSource", &Wheels::skidAudioSource);
    f.Field("shouldEmit", &Wheels::shouldEmit);
    f.Field("wheelOnPenaltySurface", &Wheels::wheelOnPenaltySurface);
    f.Field("useSkidmarks", &Wheels::useSkidmarks);
    f.Field("wheelParticleChildren", &Wheels::wheelParticleChildren);
}

// Looks the collider up itself when none is set, so it can run before Start.
void Wheels::SetupWheelCollider(float mass, float spring, float damper) {
    if (!wheelCollider)
        wheelCollider = engine::Ref<engine::WheelCollider>(GetComponent<engine::WheelCollider>());
    engine::WheelCollider* c = wheelCollider.get();
    if (!c) return;
    c->suspensionSpring.spring = spring;
    c->suspensionSpring.damper = damper;
    c->mass = mass;
    c->wheelDampingRate = 1.0f;
}

void Wheels::Start() {
    engine::World* world = engine::World::current();
    SurfaceManager* table = world ? world->FindObjectOfType<SurfaceManager>() : nullptr;
    // Leaves before any other set-up; Update tests surfaceManager before it uses the rest.
    if (!table) return;
    surfaceManager = engine::Ref<SurfaceManager>(table);

    if (!wheelCollider)
        wheelCollider = engine::Ref<engine::WheelCollider>(GetComponent<engine::WheelCollider>());
    skidmarks = engine::Ref<Skidmark>(world->FindObjectOfType<Skidmark>());
    // A source on this object takes the place of an assigned one; without it the assigned one
    // stays.
    if (auto* source = GetComponent<engine::AudioSource>())
        skidAudioSource = engine::Ref<engine::AudioSource>(source);
    if (skidAudioSource) {
        skidAudioSource->spatialBlend = 1.0f;
        // The sound loops all the time and only its volume makes it heard or silent, see
        // EmitEffects.
        skidAudioSource->loop = true;
    }

    auto instantiate = [this](const engine::AssetRef<engine::Prefab>& particle) {
        if (!particle) return;
        // Surfaces that share an effect share one copy on this wheel, so the name is checked
        // before instantiating.
        const std::string name = CloneName(particle);
        if (std::find(wheelParticleChildren.begin(), wheelParticleChildren.end(), name) !=
            wheelParticleChildren.end())
            return;
        // Parented to the wheel, so it moves along and ApplySurface can find it among the
        // children.
        engine::GameObject* copy = engine::Instantiate(particle, transform()->position(),
                                                       engine::Quaternion::identity, transform());
        if (!copy) return;
        // Its particles come only on demand, one per slipping frame.
        for (auto* ps : copy->GetComponentsInChildren<engine::ParticleSystem>(true))
            ps->enableEmission = false;
        wheelParticleChildren.push_back(copy->name);
    };
    for (const TerrainSurface& s : table->terrainSurfaceTypes)
        instantiate(s.skidParticle);
    for (const PhysicMaterialSurface& s : table->physicMaterialSurface)
        instantiate(s.skidParticle);

    if (engine::Terrain* active = engine::Terrain::activeTerrain()) {
        terrain = engine::Ref<engine::Terrain>(active);
        if (active->terrainData) {
            terrainData = engine::Ref<engine::TerrainData>(active->terrainData.get());
            // The layer textures are read once here; DetectSurface later looks up its layer number
            // in this list.
            splatPrototypes = active->terrainData->splatPrototypes();
        }
    }
}

// Runs again every frame for each matching entry. If several match, the last one applied decides
// the emitter, skidmark and penalty flags.
template <class Entry>
void Wheels::ApplySurface(const Entry& entry) {
    engine::AudioSource* source = skidAudioSource.get();
    // Only a different clip restarts playback; otherwise the sound would begin anew every frame.
    // An entry without a sound leaves the current clip in place.
    if (source && entry.skidSound && !(source->clip == entry.skidSound)) {
        source->clip = entry.skidSound;
        source->Play();
    }
    // The surface's effect, among this wheel's own particle instances.
    particleToEmit.reset();
    const std::string name = CloneName(entry.skidParticle);
    if (!name.empty()) {
        engine::Transform* t = transform();
        for (int i = 0; i < t->childCount(); ++i) {
            engine::GameObject* child = t->GetChild(i)->gameObject();
            if (child->name == name) {
                particleToEmit = child->GetComponent<engine::ParticleSystem>();
                break;
            }
        }
    }
    if (entry.surfaceType == SurfaceType::OffRoad && source) {
        const engine::Rigidbody* body =
            wheelCollider ? wheelCollider->attachedRigidbody() : nullptr;
        // Raises the emission without any slip, but only above the threshold: exactly 5 m/s does
        // not count. On the ground, EmitEffects sets the volume again in the same frame, to the
        // same 0.5 when there is no slip.
        if (body && body->velocity().magnitude() > kOffRoadEffectSpeed) {
            shouldEmit = true;
            source->volume = 0.5f;
        }
    }
    useSkidmarks = entry.allowSkidmark;
    wheelOnPenaltySurface = entry.isPenaltySurface;
}

// Looks at the physics material first and the terrain texture second, so a terrain match overrides
// a material match. When nothing matches, the flags keep their earlier values.
void Wheels::DetectSurface() {
    SurfaceManager* table = surfaceManager.get();
    engine::Collider* ground = wheelHit.collider;
    if (ground) {
        if (const engine::PhysicMaterial* material = ground->currentMaterial()) {
            currentPhysicMaterial =
                engine::Ref<engine::PhysicMaterial>(const_cast<engine::PhysicMaterial*>(material));
            for (const PhysicMaterialSurface& entry : table->physicMaterialSurface)
                if (entry.physicMaterial &&
                    SurfaceRules::MaterialMatches(material->name, entry.physicMaterial->name))
                    ApplySurface(entry);
        }
    }
    if (!terrain) return;
    // Any contact resets the texture, and only a terrain contact sets it again. In the air it is
    // left alone, so the wheel keeps the terrain surface it last touched.
    if (ground) {
        const bool onTerrain = dynamic_cast<engine::TerrainCollider*>(ground) != nullptr;
        currentTexture.clear();
        if (onTerrain) {
            const int layer = GetTerrainTexture(transform()->position());
            // The check also covers an empty layer list, where the layer number is still 0.
            if (layer >= 0 && layer < static_cast<int>(splatPrototypes.size()))
                currentTexture = splatPrototypes[static_cast<size_t>(layer)].texture;
        }
    }
    if (currentTexture.empty()) return;
    for (const TerrainSurface& entry : table->terrainSurfaceTypes)
        if (entry.texture == currentTexture) ApplySurface(entry);
}

void Wheels::EmitEffects() {
    engine::AudioSource* source = skidAudioSource.get();
    const engine::WheelCollider* c = wheelCollider.get();
    if (shouldEmit && c && c->isGrounded()) {
        if (engine::ParticleSystem* emitter = particleToEmit.get()) emitter->Emit(1);
        const engine::Rigidbody* body = c->attachedRigidbody();
        // Where the wheel will be after one physics step.
        const Vector3 point =
            wheelHit.point + (body ? body->velocity() : Vector3()) * engine::Time::fixedDeltaTime();
        // Passing lastSkid back in is what joins the sections into a strip. On a surface without
        // skidmarks it becomes -1, so the next mark starts a new strip and does not bridge the
        // gap.
        if (Skidmark* marks = skidmarks.get())
            lastSkid = useSkidmarks ? marks->AddSkidMark(point, wheelHit.normal, kSkidmarkIntensity,
                                                         lastSkid)
                                    : -1;
        if (source)
            source->volume =
                std::fabs(wheelHit.sidewaysSlip) + std::fabs(wheelHit.forwardSlip) + 0.5f;
        return;
    }
    // Ends the strip, then fades the sound by 1 per second, so a volume of 0.5 is silent after
    // half a second.
    lastSkid = -1;
    if (source) source->volume = std::max(0.0f, source->volume - engine::Time::deltaTime());
}

void Wheels::Update() {
    if (!surfaceManager) return;
    if (engine::AudioSource* source = skidAudioSource.get(); source && !source->isPlaying())
        source->Play();
    // Drops the last frame's contact, so an old one is not reused when there is no wheel collider.
    wheelHit = engine::WheelHit{};
    if (wheelCollider) wheelCollider->GetGroundHit(wheelHit);
    DetectSurface();
    EmitEffects();
}

// Asks for the active terrain on every call and refreshes both references, so a change of terrain
// is noticed. Without terrain data the result is empty, which HeaviestLayer turns into layer 0.
std::vector<float> Wheels::GetTextureMix(const Vector3& worldPos) {
    engine::Terrain* active = engine::Terrain::activeTerrain();
    terrain = engine::Ref<engine::Terrain>(active);
    if (!active || !active->terrainData) {
        terrainData.reset();
        return {};
    }
    engine::TerrainData& data = *active->terrainData;
    terrainData = engine::Ref<engine::TerrainData>(&data);
    const SurfaceRules::MapPoint p = SurfaceRules::AlphamapPoint(
        worldPos, active->GetPosition(), data.size(), data.alphamapWidth(), data.alphamapHeight());
    // The map reads points outside it at its edge.
    return data.GetAlphamaps(p.x, p.z, 1, 1);
}

int Wheels::GetTerrainTexture(const Vector3& worldPos) {
    return SurfaceRules::HeaviestLayer(GetTextureMix(worldPos));
}

}
