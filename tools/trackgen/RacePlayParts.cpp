#include "RacePlayParts.h"

#include <cmath>
#include <string>

#include "MeshData.h"
#include "TrackScene.h"

namespace leanline::trackgen {

using engine::DataValue;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr const char* kMinimapObject = "RaceMinimap";
constexpr const char* kMinimapCamera = "RaceMinimap/Minimap Camera/Camera";

DataValue Component(const char* type, DataValue::Members fields, bool enabled = true) {
    DataValue c = DataValue::MakeObject();
    c.Set("type", type);
    if (!enabled) c.Set("enabled", false);
    c.Set("fields", DataValue(std::move(fields)));
    return c;
}

// The grid seen from ahead of the pole slot, a little above the riders' heads,
// turned so the bikes stand right of the middle, clear of the grid panel.
void GridView(const TrackLayout& layout, Vector3& position, Quaternion& rotation) {
    Vector3 centre;
    for (const Marker& slot : layout.grid)
        centre += slot.position;
    centre = layout.grid.empty() ? Vector3::zero : centre / static_cast<float>(layout.grid.size());
    const Marker* pole = layout.grid.empty() ? nullptr : &layout.grid.front();
    Vector3 ahead = pole ? pole->rotation * Vector3::forward : Vector3::forward;
    Vector3 from = (pole ? pole->position : centre) + ahead * 9.0f + Vector3::up * 3.0f;
    position = from;
    rotation = Quaternion::AngleAxis(-16.0f, Vector3::up) *
               Quaternion::LookRotation(centre + Vector3::up * 0.6f - from);
}

}

void RacePlayParts::Add(const TrackLayout& layout, DataValue::Array& objects) {
    for (DataValue& o : objects) {
        const DataValue* name = o.Find("name");
        if (!name || !name->isString() || name->AsString() != "Race Manager") continue;
        DataValue* comps = o.Find("components");
        if (!comps || !comps->isArray()) continue;
        for (DataValue& c : comps->AsArray()) {
            const DataValue* type = c.Find("type");
            DataValue* fields = c.Find("fields");
            if (!type || !type->isString() || type->AsString() != "RaceManager" || !fields)
                continue;
            fields->Set("playerCar", kPlayerBike);
            fields->Set("opponentCars",
                        DataValue(DataValue::Array{"SportBike_Opponent", "TourerBike_Opponent"}));
            // The race set-up menu's choices (laps, opponents, race type) win
            // over the authored ones when they are stored.
            fields->Set("loadRacePreferences", true);
            // Name tags over the opponents, pointers over every racer.
            fields->Set("racerName", "RacerNameTag");
            fields->Set("playerPointer", "PlayerPointer");
            fields->Set("opponentPointer", "OpponentPointer");
            DataValue::Array rewards;
            for (int coins : {500, 300, 150, 50})
                rewards.emplace_back(DataValue::Members{{"currency", coins}});
            fields->Set("raceRewards", DataValue(std::move(rewards)));
        }
        comps->Push(Component("DataLoader", {}));
        // The race's recorder and replay player sits beside its race manager.
        comps->Push(Component("ReplayManager", {}));
    }

    DataValue input = DataValue::MakeObject();
    input.Set("name", "Input Manager");
    input.Set("components", DataValue(DataValue::Array{Component("InputManager", {})}));
    objects.push_back(std::move(input));

    // The cameras that depend on this track; the rest come with the template.
    Vector3 gridPosition;
    Quaternion gridRotation;
    GridView(layout, gridPosition, gridRotation);
    DataValue gridTransform = DataValue::MakeObject();
    gridTransform.Set("position", TrackScene::Vec(gridPosition));
    gridTransform.Set("rotation", TrackScene::Euler(gridRotation));
    DataValue gridCamera = DataValue::MakeObject();
    gridCamera.Set("name", "Starting Grid Camera");
    gridCamera.Set("transform", std::move(gridTransform));
    gridCamera.Set("components",
                   DataValue(DataValue::Array{
                       Component("Camera", {{"fieldOfView", 55}, {"farClipPlane", 1500}}, false)}));
    DataValue replayCamera = DataValue::MakeObject();
    replayCamera.Set("name", "Replay Camera");
    replayCamera.Set("components",
                     DataValue(DataValue::Array{
                         Component("Camera", {{"fieldOfView", 45}, {"farClipPlane", 1500}}, false),
                         Component("CinematicCamera",
                                   {{"CameraPositionsParent", TrackScene::kCameraPointsObject}})}));
    const std::string cams = std::string(kCamerasObject) + "/";
    DataValue cameras = DataValue::MakeObject();
    cameras.Set("name", kCamerasObject);
    cameras.Set("template", kCamerasObject);
    cameras.Set("components",
                DataValue(DataValue::Array{Component(
                    "CameraManager", {{"startingGridCamera", cams + "Starting Grid Camera"},
                                      {"playerCamera", cams + "Player Camera"},
                                      {"cinematicCamera", cams + "Replay Camera"},
                                      {"finishCinematicCamera", cams + "Finish Camera"},
                                      {"minimapCamera", kMinimapCamera}})}));
    cameras.Set("children",
                DataValue(DataValue::Array{std::move(gridCamera), std::move(replayCamera)}));
    objects.push_back(std::move(cameras));

    // "Gameplay" is the career's level controller with its screens: every track
    // can be a level of the career.
    for (const char* part :
         {"RaceHUD", "MobileControls", "TrackSurfaces", "RaceSound", "Gameplay"}) {
        DataValue placed = DataValue::MakeObject();
        placed.Set("name", part);
        placed.Set("template", part);
        objects.push_back(std::move(placed));
    }

    // The minimap: its camera rig comes with the template, its display is a
    // part of the HUD's race panel, so the map shows only while racing.
    DataValue minimap = DataValue::MakeObject();
    minimap.Set("name", kMinimapObject);
    minimap.Set("template", kMinimapObject);
    minimap.Set("components",
                DataValue(DataValue::Array{Component(
                    "MiniMap", {{"miniMapTargetCircle", "MinimapCircle"},
                                {"miniMapTargetArrow1", "MinimapArrow"},
                                {"miniMapTargetArrow2", "MinimapArrow"},
                                {"miniMapCamera", std::string(kMinimapObject) + "/Minimap Camera"},
                                {"miniObj", "RaceHUD/Race Panel/Minimap"},
                                {"colorRoad", "MinimapRoad"}})}));
    objects.push_back(std::move(minimap));
}

}
