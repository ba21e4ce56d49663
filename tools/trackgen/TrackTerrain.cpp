/*
 * Turns a track's centre line into the JSON of a height-mapped, textured terrain and the scene
 * object that shows it. Build fits a rectangle round the line, samples the ground height over it,
 * scales those heights to 0 to 1, then picks one ground layer per texture cell by distance from
 * the road. The corner it returns carries the offset the scaling removed, so SceneObject needs the
 * result of the same Build.
 */
#include "TrackTerrain.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "MeshData.h"
#include "TrackMeshes.h"
#include "TrackScene.h"
#include "TrackScenery.h"

namespace leanline::trackgen {

using engine::DataValue;
using engine::Vector3;

namespace {
constexpr int kResolution = 257;  // height samples a side
constexpr int kAlphamap = 256;    // texture weights a side
constexpr float kRunOff = 14.0f;  // m of dirt beyond the barriers

std::string Numbers(const std::vector<float>& v, int decimals) {
    std::string out = "[";
    for (size_t i = 0; i < v.size(); ++i) {
        if (i) out += ",";
        out += fmt::format("{}", MeshData::Rounded(v[i], decimals));
    }
    return out + "]";
}
}

TrackTerrain::Built TrackTerrain::Build(const CentreLine& line, const TrackDescription& d) {
    float minX = 1e30f, maxX = -1e30f, minZ = 1e30f, maxZ = -1e30f, width = 0.0f;
    for (const auto& s : line.samples()) {
        minX = std::min(minX, s.position.x), maxX = std::max(maxX, s.position.x);
        minZ = std::min(minZ, s.position.z), maxZ = std::max(maxZ, s.position.z);
        // The widest sample sets the dirt band for the whole track, so narrower stretches get more
        // dirt past their barriers.
        width = std::max(width, s.width);
    }
    // The same extent as the ground mesh.
    const float cell = d.groundCellSize;
    // Snaps outward to whole cells, so the margin is never cut: with a cell of 10 and a margin of
    // 50, a lowest x of -203 gives -253, then -260.
    minX = std::floor((minX - d.groundMargin) / cell) * cell;
    minZ = std::floor((minZ - d.groundMargin) / cell) * cell;
    maxX = std::ceil((maxX + d.groundMargin) / cell) * cell;
    maxZ = std::ceil((maxZ + d.groundMargin) / cell) * cell;
    const float sizeX = maxX - minX, sizeZ = maxZ - minZ;

    std::vector<float> heights(static_cast<size_t>(kResolution) * kResolution);
    float lo = 1e30f, hi = -1e30f;
    for (int r = 0; r < kResolution; ++r)
        for (int c = 0; c < kResolution; ++c) {
            // Dividing by one less than the resolution puts the first and last samples exactly on
            // the edges.
            const float x = minX + sizeX * c / (kResolution - 1);
            const float z = minZ + sizeZ * r / (kResolution - 1);
            const float h = TrackMeshes::GroundHeight(line, d, x, z);
            heights[static_cast<size_t>(r) * kResolution + c] = h;
            lo = std::min(lo, h), hi = std::max(hi, h);
        }
    // The floor keeps flat ground from dividing by zero; its heights then all become 0.
    const float sizeY = std::max(hi - lo, 0.01f);
    for (float& h : heights)
        h = (h - lo) / sizeY;

    // Layers: 0 grass, 1 dirt, 2 sand; the track's own ground is sand on a
    // desert track.
    const bool desert = d.scenery.groundMaterial == "Sand";
    const float edge = 0.5f * width + d.vergeWidth + d.barrierThickness;
    std::vector<float> weights(static_cast<size_t>(kAlphamap) * kAlphamap * 3, 0.0f);
    for (int y = 0; y < kAlphamap; ++y)
        for (int x = 0; x < kAlphamap; ++x) {
            // Weights are taken at cell centres, half a step in, unlike the heights: over 512 m
            // the first lies at 1 m.
            const float wx = minX + sizeX * (x + 0.5f) / kAlphamap;
            const float wz = minZ + sizeZ * (y + 0.5f) / kAlphamap;
            const float dist = TrackScenery::RoadDistance(line, wx, wz);
            int layer = desert ? 2 : 0;
            if (dist < edge + kRunOff) {
                layer = 1;
            } else {
                // Patches of the other ground, a fixed pattern.
                const float patch = std::sin(wx * 0.031f) * std::cos(wz * 0.027f) +
                                    0.5f * std::sin((wx + wz) * 0.011f);
                // At (50, 0) the sum is about 1.0 + 0.26, so a patch; at (0, 0) it is 0, so the
                // main ground.
                if (patch > 0.9f) layer = desert ? 1 : 2;
            }
            // Each cell gives full weight to one layer. The index must follow the order of
            // "layers" in the JSON below.
            weights[(static_cast<size_t>(y) * kAlphamap + x) * 3 + static_cast<size_t>(layer)] = 1;
        }

    Built out;
    // Heights are stored from 0 up, so the lowest ground height goes into the corner's y.
    out.corner = Vector3(minX, lo, minZ);
    out.json = fmt::format(
        "{{\n  \"heightmapResolution\": {},\n  \"size\": [{}, {}, {}],\n  \"heights\": {},\n"
        "  \"layers\": [{{\"name\": \"Grass\", \"texture\": \"grass\"}}, "
        "{{\"name\": \"Dirt\", \"texture\": \"dirt\"}}, {{\"name\": \"Sand\", \"texture\": "
        "\"sand\"}}],\n  \"alphamapWidth\": {},\n  \"alphamapHeight\": {},\n  \"alphamaps\": "
        "{}\n}}\n",
        kResolution, MeshData::Rounded(sizeX, 3), MeshData::Rounded(sizeY, 3),
        MeshData::Rounded(sizeZ, 3), Numbers(heights, 5), kAlphamap, kAlphamap,
        Numbers(weights, 0));
    return out;
}

DataValue TrackTerrain::SceneObject(const TrackDescription& d, const Built& built) {
    DataValue o = DataValue::MakeObject();
    o.Set("name", "Terrain");
    o.Set("tag", "Untagged");
    o.Set("layer", "Terrain");
    o.Set("active", true);
    DataValue t = DataValue::MakeObject();
    t.Set("position", TrackScene::Vec(built.corner));
    t.Set("rotation", TrackScene::Vec(Vector3::zero));
    o.Set("transform", std::move(t));
    // Both components name the same asset, so the ground drawn and the ground hit share one set of
    // heights.
    auto comp = [&](const char* type) {
        return DataValue(DataValue::Members{
            {"type", type},
            {"fields", DataValue(DataValue::Members{{"terrainData", AssetName(d)}})}});
    };
    o.Set("components", DataValue(DataValue::Array{comp("Terrain"), comp("TerrainCollider")}));
    return o;
}

}
