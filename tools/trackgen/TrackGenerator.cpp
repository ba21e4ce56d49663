/*
 * Builds everything a track needs in memory, then puts it on disk in a separate step. Generate
 * samples the centre line, derives speeds from it and plans the layout from both; if the plan
 * reports problems it stops there, otherwise the meshes, scenery, bridge and scene follow from the
 * same line and layout. Several steps edit the scene's object list in turn, so the scene becomes
 * text only after the last of them. Write then saves the collected files under the assets folder.
 */
#include "TrackGenerator.h"

#include <algorithm>

#include <fmt/format.h>

#include "SurfaceTextures.h"
#include "TrackBridge.h"
#include "TrackMeshes.h"
#include "TrackScene.h"
#include "TrackScenery.h"
#include "TrackTerrain.h"
#include "WetRoads.h"
#include "platform/core/AtomicFile.h"
#include "platform/render/Graphics.h"

namespace leanline::trackgen {

using engine::DataValue;

GeneratedTrack TrackGenerator::Generate(const TrackDescription& d) {
    GeneratedTrack out;
    CentreLine line = CentreLine::FromControlPoints(d.controlPoints, d.sampleSpacing);
    SpeedProfile profile = SpeedProfile::Compute(line, d);
    out.layout = TrackLayout::Plan(line, profile, d);
    const TrackLayout& layout = out.layout;
    out.problems = layout.problems;
    // A rejected track goes back with its layout and problems but with no files, meshes or
    // summary.
    if (!out.ok()) return out;

    out.road = TrackMeshes::BuildRoad(line, d);
    out.markings = TrackMeshes::BuildRoadMarkings(line, d);
    out.ground = TrackMeshes::BuildGround(line, d);
    out.barriers = TrackMeshes::BuildBarriers(line, d);
    // References into the result, so the JSON and triangle counts below describe the very meshes
    // the caller receives.
    const MeshData& road = out.road;
    const MeshData& ground = out.ground;
    const MeshData& barriers = out.barriers;
    out.scene = TrackScene::Build(d, layout);
    const TrackScenery::Plan scenery = TrackScenery::Build(line, d, layout);
    const TrackBridge::Built bridge = TrackBridge::Build(line, d);
    // The same test guards the bridge's mesh files further down; keep both alike, or the scene
    // would name meshes that have no file.
    if (!bridge.empty())
        if (DataValue* objects = out.scene.Find("objects"))
            objects->AsArray().push_back(
                TrackScene::Bridge(TrackBridge::MeshName(d), TrackBridge::CollisionMeshName(d)));
    if (auto* objects = const_cast<engine::DataValue*>(out.scene.Find("objects"))) {
        // Filled by the SceneObjects call with the objects that must stand ahead of the rest; the
        // returned ones are appended in the loop.
        std::vector<engine::DataValue> first;
        for (engine::DataValue& o : TrackScenery::SceneObjects(scenery, d, &first))
            objects->AsArray().push_back(std::move(o));
        auto& list = objects->AsArray();
        // A ground of another look: the drawn material only (the wheels still
        // find grass's grip and dust there).
        if (!d.scenery.groundMaterial.empty())
            for (engine::DataValue& o : list)
                if (const auto* name = o.Find("name");
                    name && name->isString() && name->AsString() == "Ground")
                    for (engine::DataValue& c :
                         const_cast<engine::DataValue*>(o.Find("components"))->AsArray())
                        if (c.Find("type")->AsString() == "MeshRenderer")
                            const_cast<engine::DataValue*>(c.Find("fields"))
                                ->Set("materials", engine::DataValue(engine::DataValue::Array{
                                                       d.scenery.groundMaterial}));
        // Goes in front of all objects added so far, in unchanged order. Inserting shifts the
        // elements, so the ground is looked up by name again below instead of being remembered
        // from the loop above.
        list.insert(list.begin(), std::make_move_iterator(first.begin()),
                    std::make_move_iterator(first.end()));
        if (d.scenery.terrain) {
            // The terrain's collider takes the ground mesh's place.
            const TrackTerrain::Built terrain = TrackTerrain::Build(line, d);
            for (engine::DataValue& o : list)
                if (const auto* name = o.Find("name");
                    name && name->isString() && name->AsString() == "Ground") {
                    auto& comps = const_cast<engine::DataValue*>(o.Find("components"))->AsArray();
                    // Drops only the collider: the ground object and its renderer stay, which is
                    // why the ground mesh file is still written with a terrain.
                    comps.erase(std::remove_if(comps.begin(), comps.end(),
                                               [](const engine::DataValue& c) {
                                                   return c.Find("type")->AsString() ==
                                                          "MeshCollider";
                                               }),
                                comps.end());
                }
            // Appended after the loop has ended, since growing the list inside it would invalidate
            // the references it iterates with.
            list.push_back(TrackTerrain::SceneObject(d, terrain));
            out.files.push_back(
                {std::filesystem::path("terrains") / (TrackTerrain::AssetName(d) + ".json"),
                 terrain.json});
        }
    }
    // Last change to the scene: the objects go in here and the patches' meshes are written below
    // from the same list.
    const std::vector<WetRoads::Patch> wet = WetRoads::Build(line, d);
    if (DataValue* objects = out.scene.Find("objects"); objects && objects->isArray())
        WetRoads::AddObjects(d, wet, objects->AsArray());

    auto meshPath = [](const std::string& name) {
        return std::filesystem::path("meshes") / (name + ".json");
    };
    out.files.push_back({meshPath(TrackScene::RoadMeshName(d)), road.ToJson()});
    out.files.push_back({meshPath(TrackScene::MarkingsMeshName(d)), out.markings.ToJson()});
    out.files.push_back({meshPath(TrackScene::GroundMeshName(d)), ground.ToJson()});
    out.files.push_back({meshPath(TrackScene::BarrierMeshName(d)), barriers.ToJson()});
    for (const auto& [name, mesh] : scenery.meshes)
        out.files.push_back({meshPath(name), mesh.ToJson()});
    if (scenery.wet.vertexCount() > 0)
        out.files.push_back({meshPath(TrackScenery::WetMeshName(d)), scenery.wet.ToJson()});
    if (scenery.collision.vertexCount() > 0)
        out.files.push_back(
            {meshPath(TrackScenery::CollisionMeshName(d)), scenery.collision.ToJson()});
    if (!bridge.empty()) {
        out.files.push_back({meshPath(TrackBridge::MeshName(d)), bridge.mesh.ToJson()});
        out.files.push_back(
            {meshPath(TrackBridge::CollisionMeshName(d)), bridge.collision.ToJson()});
    }
    // Neither this mesh nor the textures below take anything from the description, so each track
    // produces them under the same names and with the same contents.
    out.files.push_back(
        {meshPath(TrackScene::kDistanceBoardMesh), TrackMeshes::BuildDistanceBoard().ToJson()});
    for (const WetRoads::Patch& patch : wet)
        out.files.push_back({meshPath(patch.meshName), patch.mesh.ToJson()});
    out.files.push_back(
        {std::filesystem::path("scenes") / (d.name + ".json"), TrackScene::ToText(out.scene)});
    auto texture = [&](const char* name, const engine::Image& image) {
        out.files.push_back({std::filesystem::path("textures") / (std::string(name) + ".png"),
                             engine::Graphics::EncodePNG(image)});
    };
    texture(SurfaceTextures::kAsphaltName, SurfaceTextures::Asphalt());
    texture(SurfaceTextures::kGrassName, SurfaceTextures::Grass());
    texture(SurfaceTextures::kBarrierName, SurfaceTextures::BarrierPanel());

    // Start values beyond real heights and radii, so the first sample replaces them. There is at
    // least one sample, because the plan reports an empty line as a problem.
    float minY = 1e9f, maxY = -1e9f, minRadius = 1e9f;
    for (const auto& s : line.samples()) {
        minY = std::min(minY, s.position.y);
        maxY = std::max(maxY, s.position.y);
        minRadius = std::min(minRadius, line.RadiusAt(s.distance));
    }
    out.summary.push_back(
        fmt::format("{}: lap {:.0f} m, {} cross-sections, heights {:.1f} to {:.1f} m, "
                    "tightest bend {:.1f} m",
                    d.displayName, line.length(), line.samples().size(), minY, maxY, minRadius));
    out.summary.push_back(fmt::format("estimated lap at the limit {:.1f} s", profile.lapTime()));
    if (scenery.objectCount > 0)
        out.summary.push_back(fmt::format("scenery: {} objects of {} kinds", scenery.objectCount,
                                          scenery.kinds.size()));
    out.summary.push_back(fmt::format(
        "{} waypoints, {} grid slots, {} checkpoints, {} brake zone boxes, {} camera points",
        layout.waypoints.size(), layout.grid.size(), layout.checkpoints.size(),
        layout.brakeZones.size(), layout.filmingPoints.size()));
    // One line per trigger box, so a long zone split into pieces repeats its speed. The speed is
    // already rounded in the display unit: 20 m/s at the apex reads 45 MPH. The distance is the
    // box's middle.
    for (const auto& z : layout.brakeZones)
        out.summary.push_back(fmt::format("  {} at {:.0f} m: {:.0f} {}", z.name, z.distance,
                                          z.targetSpeed, d.speedUnit));
    // Only time checkpoints add time, already rounded up to half seconds: an estimated 10.1 s with
    // slack 1.3 makes 13.13 and shows as 13.5.
    for (const auto& c : layout.checkpoints)
        out.summary.push_back(
            fmt::format("  {} at {:.0f} m{}", c.name, c.distance,
                        c.speedTrap ? std::string() : fmt::format(", adds {:.1f} s", c.timeToAdd)));
    out.summary.push_back(fmt::format("road {} triangles, markings {}, ground {}, barriers {}",
                                      road.triangleCount(), out.markings.triangleCount(),
                                      ground.triangleCount(), barriers.triangleCount()));
    return out;
}

// Test ok() first: a track with problems has no files, so this would return true having written
// nothing. Files saved before a failure stay in place, so a failed run can leave new files beside
// old ones.
bool TrackGenerator::Write(const GeneratedTrack& track, const std::filesystem::path& assetsFolder,
                           std::string* error) {
    for (const auto& f : track.files) {
        std::filesystem::path target = assetsFolder / f.path;
        // Receives a folder error instead of an exception; a folder that could not be made then
        // surfaces as the failed write below, with the target's path in the message.
        std::error_code ec;
        std::filesystem::create_directories(target.parent_path(), ec);
        std::string why;
        if (!engine::WriteFileAtomically(target, f.contents, &why)) {
            if (error) *error = target.string() + ": " + why;
            return false;
        }
    }
    return true;
}

}
