/*
 * Times whole frames of 20 bikes ridden on a track that is read from its scene file. LoadTrack
 * takes just the colliders and waypoints out of the JSON instead of loading the scene, and three
 * small helpers let it walk the document without a check at each level. The benchmark then places
 * bikes from two templates, holds them at half throttle and rebuilds the grid at intervals with
 * the clock stopped. A missing track or bike template ends it with an error before any timing.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/data/Prefab.h"
#include "platform/math/Mathf.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

using engine::DataValue;
using engine::Vector3;

// A missing member, or a value that is no object, gives a shared default value instead of a null
// pointer. Lookups can therefore be chained: asking for "position" inside an absent "transform"
// just yields the default again. A found member is returned by reference, so the document must
// outlive it.
const DataValue& Member(const DataValue& v, const char* key) {
    static const DataValue none;
    const DataValue* found = v.isObject() ? v.Find(key) : nullptr;
    return found ? *found : none;
}
// Anything that is not an array counts as an empty one, so a loop over a missing list runs zero
// times.
const DataValue::Array& Items(const DataValue& v) {
    static const DataValue::Array none;
    return v.isArray() ? v.AsArray() : none;
}
// A value that is not a string becomes an empty one, so comparing it with a name fails without a
// separate check.
std::string Text(const DataValue& v) {
    return v.isString() ? v.AsString() : std::string();
}

// The track's colliders (road, grass, barriers) and its circuit.
std::vector<Vector3> LoadTrack(engine::World& world) {
    std::vector<Vector3> waypoints;
    // The file is looked up below the assets path, which the caller must have set. If it cannot be
    // read or parsed the list stays empty, and the caller's size check turns that into an error.
    const auto text =
        engine::ReadWholeFile(engine::Application::assetsPath() / "scenes" / "HarbourRing.json");
    if (!text) return waypoints;
    std::string error;
    const auto file = DataValue::Parse(*text, &error);
    if (!file) return waypoints;
    for (const DataValue& object : Items(Member(*file, "objects"))) {
        if (Text(Member(object, "name")) == "Circuit")
            for (const DataValue& child : Items(Member(object, "children"))) {
                const auto& p = Items(Member(Member(child, "transform"), "position"));
                // A child without exactly three coordinates is passed over; the others keep their
                // order in the file.
                if (p.size() == 3)
                    waypoints.emplace_back(static_cast<float>(p[0].AsNumber()),
                                           static_cast<float>(p[1].AsNumber()),
                                           static_cast<float>(p[2].AsNumber()));
            }
        for (const DataValue& component : Items(Member(object, "components"))) {
            if (Text(Member(component, "type")) != "MeshCollider") continue;
            const DataValue& fields = Member(component, "fields");
            // Each mesh collider gets an object of its own. Name, layer, mesh and material come
            // from the file; the object's transform is not read, so it stays at the default.
            engine::GameObject* go = world.CreateGameObject(Text(Member(object, "name")));
            go->SetLayer(engine::LayerMask::NameToLayer(Text(Member(object, "layer"))));
            auto* collider = go->AddComponent<engine::MeshCollider>();
            collider->sharedMesh =
                engine::Assets::Load<engine::CollisionMesh>(Text(Member(fields, "mesh")));
            collider->sharedMaterial =
                engine::Assets::Load<engine::PhysicMaterial>(Text(Member(fields, "material")));
        }
    }
    return waypoints;
}

// One 50 Hz frame (exactly one physics step) of a grid of 20 bikes, half
// sport bikes and half tourers, riding the track's main straight on part
// throttle: every controller's driving step, both wheels' suspension and
// tyres, the slipstream rays, the lean, the surfaces and the skid sounds.
void BM_PhysicsStep20BikesOnTrack(benchmark::State& state) {
    engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    // The component types have to be known before a template that uses them is instantiated.
    leanline::RegisterGameComponents();
    auto engine = std::make_unique<engine::Engine>();
    const std::vector<Vector3> waypoints = LoadTrack(engine->world());
    if (waypoints.size() < 10) {
        state.SkipWithError("no track");
        return;
    }
    // The surface table is optional: without it the benchmark still runs, unlike with the bike
    // templates.
    auto table = engine::Assets::Load<engine::Prefab>("TrackSurfaces");
    if (table) engine::Instantiate(engine::AssetRef<engine::Prefab>(table));
    auto sport = engine::Assets::Load<engine::Prefab>("SportBike_Opponent");
    auto tourer = engine::Assets::Load<engine::Prefab>("TourerBike_Opponent");
    if (!sport || !tourer) {
        state.SkipWithError("no bike templates");
        return;
    }
    std::vector<leanline::Motorbike_Controller*> bikes;
    // Also used to restart the grid. The first call finds no bikes to remove; later ones destroy
    // the old bikes immediately, so that they are gone before new ones appear in the same places.
    auto spawn = [&] {
        for (auto* b : bikes)
            engine::Object::DestroyImmediate(b->gameObject());
        bikes.clear();
        // A grid of two columns, 8 m apart, behind the start (the road runs along +X).
        for (int i = 0; i < 20; ++i) {
            // Bikes 0 and 1 share x = 60, bikes 18 and 19 share x = 132. Odd ones stand at z = 2.5
            // and are the tourers, so each column holds one model.
            const Vector3 at(60.0f + 8.0f * static_cast<float>(i / 2), 0.6f,
                             (i % 2) ? 2.5f : -2.5f);
            // A yaw of 90 degrees turns the bike's forward axis from +Z to +X, along the straight.
            engine::GameObject* go =
                engine::Instantiate(engine::AssetRef<engine::Prefab>(i % 2 ? tourer : sport), at,
                                    engine::Quaternion::Euler(0, 90, 0));
            bikes.push_back(go->GetComponent<leanline::Motorbike_Controller>());
        }
        // One frame lets the new components start before the controls are set, so their start-up
        // cannot overwrite these values.
        engine->RunFrame(0.02);
        for (auto* b : bikes) {
            b->controllable = true;
            b->motorInput = 0.5f;
        }
    };
    spawn();
    int frames = 0;
    for (auto _ : state) {
        engine->RunFrame(0.02);
        // After 6 s the grid nears the first bend: back to the start, untimed.
        if (++frames == 300) {
            state.PauseTiming();
            spawn();
            frames = 0;
            state.ResumeTiming();
        }
    }
    // An item is one bike for one frame, so the reported rate is bike steps per second.
    state.SetItemsProcessed(state.iterations() * 20);
    state.counters["bikes"] = 20;
}
BENCHMARK(BM_PhysicsStep20BikesOnTrack)->Unit(benchmark::kMicrosecond);

}
