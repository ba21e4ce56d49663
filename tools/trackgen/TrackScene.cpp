/*
 * Turns a track's description and layout into the scene tree that is later printed as text. An
 * object is first gathered in an ObjectDesc, which Object() converts into a DataValue with its
 * tag, layer, pose, components and children; children are converted before their parent, so the
 * tree grows from the leaves up. Build appends the top-level objects in a fixed order, hands the
 * list to RacePlayParts and then wraps it. The race manager and the waypoint list refer to other
 * objects by name, so those names come from shared constants.
 */
#include "TrackScene.h"

#include <algorithm>
#include <cmath>

#include "MeshData.h"
#include "RacePlayParts.h"

namespace leanline::trackgen {

using engine::DataValue;
using engine::Quaternion;
using engine::Vector3;

namespace {

// Physics material names; the vehicle's surface table matches on them.
constexpr const char* kRoadSurface = "Asphalt";
// Surface names go into a MeshCollider's "material" field and render names into a MeshRenderer's
// "materials" list. Both are bare strings, so mixing them up would still compile.
constexpr const char* kGroundSurface = "Grass";
constexpr const char* kBarrierSurface = "Concrete";
// Render material names: the generated meshes carry their paint in vertex
// colours, which these materials draw with a detail texture each.
constexpr const char* kRoadMaterial = "TrackRoad";
constexpr const char* kGroundMaterial = "TrackGround";
constexpr const char* kBarrierMaterial = "TrackBarrier";
constexpr const char* kMarkingsMaterial = "RoadMarkings";
constexpr const char* kBoardMaterial = "DistanceBoard";
// Lit vertex colours, as the scenery props are drawn.
constexpr const char* kSceneryMaterial = "SceneryLit";
// Trigger volumes stay out of the computer driver's sensor rays.
constexpr const char* kTriggerLayer = "Ignore Raycast";

// Both keys are written even for a component without settings, whose "fields" is then an empty
// object.
DataValue Component(const char* type, DataValue fields = DataValue::MakeObject()) {
    DataValue c = DataValue::MakeObject();
    c.Set("type", type);
    c.Set("fields", std::move(fields));
    return c;
}

// The elements of an initializer list are const, so each value is copied into the object, even one
// that the caller moved into the list.
DataValue Fields(std::initializer_list<std::pair<const char*, DataValue>> list) {
    DataValue f = DataValue::MakeObject();
    for (const auto& [k, v] : list)
        f.Set(k, v);
    return f;
}

// An object while it is being put together. The defaults suit a plain holder, so callers set only
// what differs. The tag and layer are bare pointers, so they must point at text that lives until
// Object() has run, as literals do.
struct ObjectDesc {
    std::string name;
    const char* tag = "Untagged";
    const char* layer = "Default";
    Vector3 position;
    Quaternion rotation = Quaternion::identity;
    std::vector<DataValue> components;
    std::vector<DataValue> children;
};

// Takes the description by value so that callers can hand it over with std::move and whole
// component and child trees are moved on, not copied. The description is used up by this, so
// children have to be added first.
DataValue Object(ObjectDesc desc) {
    DataValue o = DataValue::MakeObject();
    o.Set("name", desc.name);
    o.Set("tag", desc.tag);
    o.Set("layer", desc.layer);
    o.Set("active", true);
    DataValue t = DataValue::MakeObject();
    t.Set("position", TrackScene::Vec(desc.position));
    t.Set("rotation", TrackScene::Euler(desc.rotation));
    o.Set("transform", std::move(t));
    DataValue::Array comps(std::make_move_iterator(desc.components.begin()),
                           std::make_move_iterator(desc.components.end()));
    o.Set("components", DataValue(std::move(comps)));
    // A leaf has no "children" key at all, whereas "components" is written even when empty.
    if (!desc.children.empty()) {
        DataValue::Array kids(std::make_move_iterator(desc.children.begin()),
                              std::make_move_iterator(desc.children.end()));
        o.Set("children", DataValue(std::move(kids)));
    }
    return o;
}

DataValue TriggerBoxCollider(const Marker& m) {
    // The box is centred on its object, which already stands at the marker with the marker's
    // rotation, so neither is repeated here.
    return Component("BoxCollider", Fields({{"isTrigger", true},
                                            {"center", TrackScene::Vec(Vector3::zero)},
                                            {"size", TrackScene::Vec(m.size)}}));
}

// A trigger volume of the race at its marker: name, tag, the trigger layer and
// pose; the caller adds its components, the box collider last.
ObjectDesc TriggerObject(const Marker& m, const char* tag) {
    ObjectDesc o;
    o.name = m.name;
    o.tag = tag;
    o.layer = kTriggerLayer;
    o.position = m.position;
    o.rotation = m.rotation;
    return o;
}

// Drawn with one material from a mesh file.
void Drawn(const std::string& mesh, const char* material, std::vector<DataValue>& into) {
    // Adds no collider. That is how drawn-only things such as the markings and the distance boards
    // stay free of one; a caller that wants one appends it afterwards.
    into.push_back(Component("MeshFilter", Fields({{"mesh", mesh}})));
    into.push_back(
        Component("MeshRenderer", Fields({{"materials", DataValue(DataValue::Array{material})}})));
}

// A static piece of track: drawn with one material, collided with as a
// triangle mesh of the same mesh.
ObjectDesc TrackPiece(const char* name, const char* layer, const std::string& mesh,
                      const char* material, const char* surface) {
    // No pose is set, so the mesh is expected to hold its points where the track has them.
    ObjectDesc desc;
    desc.name = name;
    desc.layer = layer;
    Drawn(mesh, material, desc.components);
    desc.components.push_back(
        Component("MeshCollider", Fields({{"mesh", mesh}, {"material", surface}})));
    return desc;
}

// Writes v at the end of out without indenting its first line, as the caller has already written
// the padding or the key. The indent is the column of v's closing bracket and its items go two
// further in: an array member of the root gets indent 2, so its items start at column 4 and its
// bracket at column 2.
void WriteText(const DataValue& v, int indent, std::string& out) {
    const std::string pad(static_cast<size_t>(indent + 2), ' ');
    if (v.isArray()) {
        const auto& items = v.AsArray();
        // An empty array counts as plain, since all_of holds for no items, and comes out as []. A
        // single nested array or object sends the whole array to the long form below.
        bool plain = std::all_of(items.begin(), items.end(),
                                 [](const DataValue& e) { return !e.isArray() && !e.isObject(); });
        if (plain) {
            out += "[";
            for (size_t i = 0; i < items.size(); ++i)
                out += (i ? ", " : "") + items[i].ToJson(-1);
            out += "]";
            return;
        }
        out += "[\n";
        for (size_t i = 0; i < items.size(); ++i) {
            out += pad;
            WriteText(items[i], indent + 2, out);
            // JSON takes no comma after the last item.
            out += i + 1 < items.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "]";
    } else if (v.isObject()) {
        const auto& members = v.AsObject();
        // Unlike arrays, objects are spread over several lines however short they are, except the
        // empty one.
        if (members.empty()) {
            out += "{}";
            return;
        }
        out += "{\n";
        for (size_t i = 0; i < members.size(); ++i) {
            // The key is printed as a string value, so it is quoted and escaped like other text.
            out += pad + DataValue(members[i].first).ToJson(-1) + ": ";
            WriteText(members[i].second, indent + 2, out);
            out += i + 1 < members.size() ? ",\n" : "\n";
        }
        out += std::string(static_cast<size_t>(indent), ' ') + "}";
    } else {
        out += v.ToJson(-1);
    }
}

}

std::string TrackScene::ToText(const DataValue& scene) {
    std::string out;
    WriteText(scene, 0, out);
    // WriteText ends without a line break, so the last one is added here.
    out += "\n";
    return out;
}

DataValue TrackScene::Vec(const Vector3& v) {
    // A coordinate of 12.34567 is kept as 12.346.
    return DataValue(DataValue::Array{MeshData::Rounded(v.x, 3), MeshData::Rounded(v.y, 3),
                                      MeshData::Rounded(v.z, 3)});
}

DataValue TrackScene::Euler(const Quaternion& q) {
    Vector3 e = q.eulerAngles();
    // 360 and 0 are the same angle; keep one spelling so files stay stable.
    auto norm = [](float a) {
        // Rounding has to come before the test because it can itself produce 360: an angle of
        // 359.996 becomes 360.0 and is then written as 0, while 359.994 stays 359.99.
        double r = MeshData::Rounded(a, 2);
        return r >= 360.0 ? 0.0 : r;
    };
    return DataValue(DataValue::Array{norm(e.x), norm(e.y), norm(e.z)});
}

DataValue TrackScene::Bridge(const std::string& mesh, const std::string& collisionMesh) {
    ObjectDesc bridge;
    bridge.name = "Bridge";
    Drawn(mesh, kSceneryMaterial, bridge.components);
    ObjectDesc piers;
    piers.name = "Bridge Piers";
    piers.layer = "Barrier";
    // The collider sits on a child because a layer belongs to an object, not to a component: the
    // drawn bridge keeps the default layer while the piers are on the barrier layer.
    piers.components.push_back(Component(
        "MeshCollider", Fields({{"mesh", collisionMesh}, {"material", kBarrierSurface}})));
    bridge.children.push_back(Object(std::move(piers)));
    return Object(std::move(bridge));
}

// Each block builds one top-level object in its own scope, so a description that has been moved
// from is gone at the block's end. Holders such as the grid and the brake zones are written even
// when the layout has nothing to put in them, so a lookup by name still finds them.
DataValue TrackScene::Build(const TrackDescription& d, const TrackLayout& layout) {
    DataValue::Array objects;

    {
        ObjectDesc race;
        race.name = "Race Manager";
        DataValue fields = Fields({{"_raceType", "Circuit"},
                                   {"totalLaps", d.totalLaps},
                                   {"totalRacers", d.totalRacers},
                                   {"initialCheckpointTime", layout.initialCheckpointTime},
                                   {"pathContainer", kCircuitObject},
                                   {"spawnpointContainer", kSpawnpointsObject},
                                   {"checkpointContainer", kCheckpointsObject},
                                   {"timeTrialStartPoint", kTimeTrialStartObject}});
        // Left out, rather than written empty, when the description names no vehicle; the
        // opponents below are treated alike.
        if (!d.playerVehicle.empty()) fields.Set("playerCar", d.playerVehicle);
        DataValue::Array opponents;
        for (const auto& name : d.opponentVehicles)
            opponents.emplace_back(name);
        if (!opponents.empty()) fields.Set("opponentCars", DataValue(std::move(opponents)));
        race.components.push_back(Component("RaceManager", std::move(fields)));
        objects.push_back(Object(std::move(race)));
    }
    if (!d.driverTuning.empty()) {
        // Every computer driver that starts here takes the track's tuning.
        ObjectDesc tuning;
        tuning.name = kDriverTuningObject;
        DataValue fields = DataValue::MakeObject();
        // Field names pass through unchanged from the description, so they must be spelled as the
        // DriverTuning component expects. Values keep four decimal places: 0.12345678 is written
        // as 0.1235.
        for (const auto& [field, value] : d.driverTuning)
            fields.Set(field, MeshData::Rounded(value, 4));
        tuning.components.push_back(Component("DriverTuning", std::move(fields)));
        objects.push_back(Object(std::move(tuning)));
    }
    {
        ObjectDesc rank;
        rank.name = "Rank Manager";
        rank.components.push_back(Component("RankManager"));
        objects.push_back(Object(std::move(rank)));
    }

    {
        ObjectDesc road =
            TrackPiece(kRoadObject, "Track", RoadMeshName(d), kRoadMaterial, kRoadSurface);
        // The markings get no collider, so wheels meet only the road's own mesh.
        ObjectDesc markings;
        markings.name = kMarkingsObject;
        markings.layer = "Track";
        Drawn(MarkingsMeshName(d), kMarkingsMaterial, markings.components);
        road.children.push_back(Object(std::move(markings)));
        objects.push_back(Object(std::move(road)));
    }
    objects.push_back(Object(
        TrackPiece("Ground", "Terrain", GroundMeshName(d), kGroundMaterial, kGroundSurface)));
    objects.push_back(Object(
        TrackPiece("Barriers", "Barrier", BarrierMeshName(d), kBarrierMaterial, kBarrierSurface)));

    {
        ObjectDesc circuit;
        circuit.name = kCircuitObject;
        DataValue::Array items;
        // The child objects and the list of paths are filled in one pass, so both keep the
        // layout's order. A waypoint named A becomes the child A and the entry Circuit/A; two
        // waypoints of the same name would give two equal entries.
        for (const Marker& w : layout.waypoints) {
            ObjectDesc wp;
            wp.name = w.name;
            wp.tag = "Waypoint";
            wp.position = w.position;
            wp.rotation = w.rotation;
            circuit.children.push_back(Object(std::move(wp)));
            items.emplace_back(std::string(kCircuitObject) + "/" + w.name);
        }
        DataValue list = DataValue::MakeObject();
        list.Set("circuit", kCircuitObject);
        list.Set("items", DataValue(std::move(items)));
        circuit.components.push_back(
            Component("WaypointCircuit", Fields({{"waypointList", std::move(list)}})));
        objects.push_back(Object(std::move(circuit)));
    }
    {
        ObjectDesc grid;
        grid.name = kSpawnpointsObject;
        grid.components.push_back(Component("SpawnpointContainer"));
        // Slots are bare poses without components, in the order of the layout's grid.
        for (const Marker& m : layout.grid) {
            ObjectDesc slot;
            slot.name = m.name;
            slot.position = m.position;
            slot.rotation = m.rotation;
            grid.children.push_back(Object(std::move(slot)));
        }
        objects.push_back(Object(std::move(grid)));
    }
    {
        ObjectDesc container;
        container.name = kCheckpointsObject;
        container.components.push_back(Component("CheckpointContainer"));
        for (const CheckpointMarker& c : layout.checkpoints) {
            ObjectDesc cp = TriggerObject(c, "Checkpoint");
            // A speed trap gives no extra time, so its timeToAdd is written as zero whatever the
            // marker holds.
            cp.components.push_back(
                Component("Checkpoint",
                          Fields({{"checkpointType", c.speedTrap ? "Speedtrap" : "TimeCheckpoint"},
                                  {"timeToAdd", c.speedTrap ? 0.0f : c.timeToAdd}})));
            cp.components.push_back(TriggerBoxCollider(c));
            container.children.push_back(Object(std::move(cp)));
        }
        objects.push_back(Object(std::move(container)));
    }
    {
        // Not made with TriggerObject, since the object must carry the fixed shared name and not
        // the marker's own.
        ObjectDesc finish;
        finish.name = kFinishLineObject;
        finish.tag = "FinishLine";
        finish.layer = kTriggerLayer;
        finish.position = layout.finishLine.position;
        finish.rotation = layout.finishLine.rotation;
        finish.components.push_back(TriggerBoxCollider(layout.finishLine));
        objects.push_back(Object(std::move(finish)));
    }
    {
        ObjectDesc zones;
        zones.name = kBrakeZonesObject;
        for (const BrakeZoneMarker& z : layout.brakeZones) {
            ObjectDesc zone = TriggerObject(z, "Brakezone");
            zone.components.push_back(
                Component("Brakezone", Fields({{"targetSpeed", z.targetSpeed}})));
            zone.components.push_back(TriggerBoxCollider(z));
            zones.children.push_back(Object(std::move(zone)));
        }
        objects.push_back(Object(std::move(zones)));
    }
    {
        // Drawn only: the boards stand beyond the barriers and nobody rides into them.
        ObjectDesc boards;
        boards.name = kDistanceBoardsObject;
        for (const DistanceBoardMarker& m : layout.distanceBoards) {
            ObjectDesc board;
            board.name = m.name;
            board.position = m.position;
            board.rotation = m.rotation;
            Drawn(kDistanceBoardMesh, kBoardMaterial, board.components);
            // The boards share one mesh and differ only in this text. As a child, the label moves
            // and turns with its board.
            ObjectDesc label;
            label.name = "Label";
            // Just in front of the face, read by riders coming up the road.
            label.position = Vector3(0.0f, 0.0f, -0.06f);
            label.components.push_back(
                Component("TextMesh",
                          Fields({{"text", m.label},
                                  {"characterSize", 0.75f},
                                  {"anchor", "MiddleCenter"},
                                  {"alignment", "Center"},
                                  {"color", DataValue(DataValue::Array{0.05, 0.05, 0.05, 1.0})}})));
            board.children.push_back(Object(std::move(label)));
            boards.children.push_back(Object(std::move(board)));
        }
        objects.push_back(Object(std::move(boards)));
    }
    {
        ObjectDesc nitro;
        nitro.name = "Nitro Triggers";
        for (const Marker& t : layout.nitroTriggers) {
            // A trigger here has nothing but its box, so the tag is what tells it from the other
            // volumes.
            ObjectDesc trigger = TriggerObject(t, "NitroTrigger");
            trigger.components.push_back(TriggerBoxCollider(t));
            nitro.children.push_back(Object(std::move(trigger)));
        }
        objects.push_back(Object(std::move(nitro)));
    }
    {
        // Only a pose. The race manager's timeTrialStartPoint field names this object, so both
        // must use the same constant.
        ObjectDesc start;
        start.name = kTimeTrialStartObject;
        start.position = layout.timeTrialStart.position;
        start.rotation = layout.timeTrialStart.rotation;
        objects.push_back(Object(std::move(start)));
    }
    {
        ObjectDesc cameras;
        cameras.name = kCameraPointsObject;
        for (const Marker& m : layout.filmingPoints) {
            ObjectDesc point;
            point.name = m.name;
            point.position = m.position;
            point.rotation = m.rotation;
            cameras.children.push_back(Object(std::move(point)));
        }
        objects.push_back(Object(std::move(cameras)));
    }

    // Has to run before the list is moved into the scene below.
    RacePlayParts::Add(layout, objects);

    DataValue scene = DataValue::MakeObject();
    scene.Set("objects", DataValue(std::move(objects)));
    return scene;
}
}
