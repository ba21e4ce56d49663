/*
 * Builds just the collision ground of a scene from its JSON file. Small helpers walk the parsed
 * tree and answer with an empty value, list or text when something is missing or of another type,
 * so the loader can chain lookups without checking each level. One pass over the top-level objects
 * sorts them: Circuit gives the waypoints, the others give a game object for each mesh collider.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/math/Vector3.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"

namespace leanline::test {

namespace track_ground_detail {
inline const engine::DataValue& Member(const engine::DataValue& v, const char* key) {
    // Static, so the returned reference stays valid after the call; a missing key and a non-object
    // both end here.
    static const engine::DataValue none;
    const engine::DataValue* found = v.isObject() ? v.Find(key) : nullptr;
    return found ? *found : none;
}
inline const engine::DataValue::Array& Items(const engine::DataValue& v) {
    // An empty list makes the caller's loop run zero times, so absent children or components need
    // no special case.
    static const engine::DataValue::Array none;
    return v.isArray() ? v.AsArray() : none;
}
inline std::string Text(const engine::DataValue& v) {
    return v.isString() ? v.AsString() : std::string();
}
}

// A race track's ground as the game rides it, without the race: every object
// of the track's scene file that has a mesh collider (road, grass, barriers)
// made in `world` with its collision mesh, physics material and layer. Returns
// the circuit's waypoints in order; none, with `error` set, when the file
// cannot be read.
inline std::vector<engine::Vector3> LoadTrackGround(engine::World& world, const std::string& scene,
                                                    std::string* error) {
    using namespace track_ground_detail;
    std::vector<engine::Vector3> waypoints;
    const auto text =
        engine::ReadWholeFile(engine::Application::assetsPath() / "scenes" / (scene + ".json"));
    // The error text is written without a null test, so callers must pass a string.
    if (!text) {
        *error = "no scene file " + scene;
        return waypoints;
    }
    const auto file = engine::DataValue::Parse(*text, error);
    if (!file) return waypoints;
    for (const engine::DataValue& object : Items(Member(*file, "objects"))) {
        const std::string name = Text(Member(object, "name"));
        if (name == "Circuit") {
            for (const engine::DataValue& child : Items(Member(object, "children"))) {
                const auto& p = Items(Member(Member(child, "transform"), "position"));
                // A child without exactly three position entries is skipped rather than turned
                // into a waypoint with made-up coordinates.
                if (p.size() == 3)
                    waypoints.emplace_back(static_cast<float>(p[0].AsNumber()),
                                           static_cast<float>(p[1].AsNumber()),
                                           static_cast<float>(p[2].AsNumber()));
            }
            // Circuit supplies waypoints only; its own components are not looked at.
            continue;
        }
        for (const engine::DataValue& component : Items(Member(object, "components"))) {
            if (Text(Member(component, "type")) != "MeshCollider") continue;
            const engine::DataValue& fields = Member(component, "fields");
            // Made per collider, not per scene object: one object with two mesh colliders becomes
            // two game objects with the same name and layer.
            engine::GameObject* go = world.CreateGameObject(name);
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

}
