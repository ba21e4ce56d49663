#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Reflect.h"
#include "platform/math/Vector3.h"

namespace engine {

// One texture layer of a terrain: a name for authors and the texture's asset name.
struct TerrainLayer {
    std::string name;
    std::string texture;
    static void Reflect(FieldList<TerrainLayer>& f) {
        f.Field("name", &TerrainLayer::name);
        f.Field("texture", &TerrainLayer::texture);
    }
};

// Heights and texture weights of a terrain. Heights are a square grid of
// `heightmapResolution` samples per side, 0..1 of size.y, row by row from the
// terrain's -Z edge, each row from -X to +X. The alphamap is a grid of
// alphamapWidth x alphamapHeight points (x along X, y along Z), each with one
// weight per layer. Loaded from assets/terrains/NAME.json:
// { "heightmapResolution": N, "size": [x, y, z], "heights": [N*N values],
//   "alphamapWidth": W, "alphamapHeight": H,
//   "layers": [{"name": "Grass", "texture": "grass"}, ...],
//   "alphamaps": [W*H*layers values, point by point] }.
class TerrainData : public Object {
public:
    // Limits for files: splat layers, and the weights an alpha map left out of the
    // file may have filled in (as many as the largest height map has samples).
    static constexpr std::size_t kMaxLayers = 32;
    static constexpr std::size_t kMaxFilledCells = std::size_t{4097} * 4097;

    TerrainData() = default;

    int heightmapResolution() const { return resolution_; }
    Vector3 size() const { return size_; }
    // Resizes the grid (at least 2 samples a side) and flattens it.
    void SetHeightmapResolution(int samples);
    void SetSize(const Vector3& size);
    // Height in metres above the terrain's origin at grid sample (x, z).
    float GetHeight(int x, int z) const;
    // Normalised 0..1 heights, row by row; refused (false) when the count is wrong.
    bool SetHeights(std::vector<float> normalized);
    const std::vector<float>& heights() const { return heights_; }
    // Height at normalised coordinates (0..1 across the terrain), bilinear.
    float GetInterpolatedHeight(float u, float v) const;

    int alphamapWidth() const { return alphamapWidth_; }
    int alphamapHeight() const { return alphamapHeight_; }
    int alphamapLayers() const { return static_cast<int>(layers_.size()); }
    const std::vector<TerrainLayer>& terrainLayers() const { return layers_; }
    // The texture layers in layer order (the older name of terrainLayers).
    const std::vector<TerrainLayer>& splatPrototypes() const { return layers_; }
    // Sets the layers and an alphamap of width x height points, all weight on layer 0.
    void SetLayers(std::vector<TerrainLayer> layers, int width, int height);
    // Weights of the w x h block at (x, y), point by point, layer by layer:
    // index ((row * w) + column) * layers + layer. Out-of-range points are clamped.
    std::vector<float> GetAlphamaps(int x, int y, int w, int h) const;
    float GetAlphamap(int x, int y, int layer) const;
    // Replaces the whole alphamap; refused (false) when the count is wrong.
    bool SetAlphamaps(std::vector<float> weights);

    static std::shared_ptr<TerrainData> Load(std::string_view name, std::string* error);
    static std::shared_ptr<TerrainData> Parse(std::string_view json, std::string* error);

    // Bumped on every change of heights or size (the collider rebuilds).
    int version() const { return version_; }

private:
    int resolution_ = 2;
    Vector3 size_{100, 10, 100};
    std::vector<float> heights_ = std::vector<float>(4, 0.0f);
    int alphamapWidth_ = 1;
    int alphamapHeight_ = 1;
    std::vector<TerrainLayer> layers_;
    std::vector<float> alphamaps_;
    int version_ = 0;
};

}
