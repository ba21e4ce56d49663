/*
 * Stores a terrain's height grid and texture weights and builds them from JSON. Load reads a file
 * and hands its text to Parse, which checks the counts before it allocates the grids and then
 * fills the object through the public setters, where values are clamped. Changing the resolution
 * discards the heights and SetLayers discards the weights, so each must come before the matching
 * SetHeights or SetAlphamaps. Height and size edits raise version_, which is part of the terrain
 * collider's shape key; alphamap edits do not.
 */
#include "platform/physics/TerrainData.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/DataValue.h"

namespace engine {

void TerrainData::SetHeightmapResolution(int samples) {
    // GetInterpolatedHeight reads two neighbouring samples along each axis, so a side needs at
    // least 2; the upper limit keeps the grid below 17 million floats.
    resolution_ = std::clamp(samples, 2, 4097);
    heights_.assign(static_cast<std::size_t>(resolution_) * resolution_, 0.0f);
    ++version_;
}

void TerrainData::SetSize(const Vector3& size) {
    // Width and depth are divisors in Terrain::SampleHeight, so zero, negative or non-finite ones
    // become 1. A height of 0 is allowed and makes the terrain flat.
    auto fix = [](float v) { return std::isfinite(v) && v > 0.0f ? v : 1.0f; };
    size_ = {fix(size.x), std::isfinite(size.y) && size.y >= 0.0f ? size.y : 0.0f, fix(size.z)};
    ++version_;
}

float TerrainData::GetHeight(int x, int z) const {
    x = std::clamp(x, 0, resolution_ - 1);
    z = std::clamp(z, 0, resolution_ - 1);
    // Rows advance along z: in a grid of 5 samples a side, sample (2, 3) is at index 3 * 5 + 2 =
    // 17.
    return heights_[static_cast<std::size_t>(z) * resolution_ + x] * size_.y;
}

bool TerrainData::SetHeights(std::vector<float> normalized) {
    // The count must match the current resolution; on refusal the old heights and version stay.
    if (normalized.size() != heights_.size()) return false;
    // std::clamp would let a NaN through, so non-finite heights become 0 instead.
    for (float& h : normalized)
        h = std::isfinite(h) ? std::clamp(h, 0.0f, 1.0f) : 0.0f;
    heights_ = std::move(normalized);
    ++version_;
    return true;
}

float TerrainData::GetInterpolatedHeight(float u, float v) const {
    float fx = std::clamp(u, 0.0f, 1.0f) * (resolution_ - 1);
    float fz = std::clamp(v, 0.0f, 1.0f) * (resolution_ - 1);
    // The cell index stops one short of the last sample, so that x + 1 stays inside the grid. With
    // 5 samples, u = 0.6 gives fx = 2.4, cell 2 and tx = 0.4; u = 1 gives fx = 4, cell 3 and tx =
    // 1, which lands on the last sample.
    int x = std::min(static_cast<int>(fx), resolution_ - 2);
    int z = std::min(static_cast<int>(fz), resolution_ - 2);
    float tx = fx - x, tz = fz - z;
    // Blends along x on the two rows around the point, then between those rows along z.
    float a = GetHeight(x, z) + (GetHeight(x + 1, z) - GetHeight(x, z)) * tx;
    float b = GetHeight(x, z + 1) + (GetHeight(x + 1, z + 1) - GetHeight(x, z + 1)) * tx;
    return a + (b - a) * tz;
}

void TerrainData::SetLayers(std::vector<TerrainLayer> layers, int width, int height) {
    layers_ = std::move(layers);
    alphamapWidth_ = std::clamp(width, 1, 4096);
    alphamapHeight_ = std::clamp(height, 1, 4096);
    std::size_t points = static_cast<std::size_t>(alphamapWidth_) * alphamapHeight_;
    // The weights of one point sit together, layer 0 first, so with 3 layers the indices 0, 3, 6
    // and so on are set to 1. Without layers the map is empty.
    alphamaps_.assign(points * layers_.size(), 0.0f);
    if (!layers_.empty())
        for (std::size_t p = 0; p < points; ++p)
            alphamaps_[p * layers_.size()] = 1.0f;
}

float TerrainData::GetAlphamap(int x, int y, int layer) const {
    int layers = alphamapLayers();
    // Points are clamped to the map but layers are not: an unknown layer weighs 0.
    if (layers == 0 || layer < 0 || layer >= layers) return 0.0f;
    x = std::clamp(x, 0, alphamapWidth_ - 1);
    y = std::clamp(y, 0, alphamapHeight_ - 1);
    return alphamaps_[(static_cast<std::size_t>(y) * alphamapWidth_ + x) * layers + layer];
}

std::vector<float> TerrainData::GetAlphamaps(int x, int y, int w, int h) const {
    int layers = alphamapLayers();
    // A negative size would become a huge count in the cast below, so it counts as 0 and gives an
    // empty result.
    w = std::max(w, 0);
    h = std::max(h, 0);
    std::vector<float> out(static_cast<std::size_t>(w) * h * layers);
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            for (int l = 0; l < layers; ++l)
                out[(static_cast<std::size_t>(row) * w + col) * layers + l] =
                    GetAlphamap(x + col, y + row, l);
    return out;
}

bool TerrainData::SetAlphamaps(std::vector<float> weights) {
    if (weights.size() != alphamaps_.size()) return false;
    // Weights are limited one by one and not normalised, so the layers of a point need not add up
    // to 1.
    for (float& w : weights)
        w = std::isfinite(w) ? std::clamp(w, 0.0f, 1.0f) : 0.0f;
    alphamaps_ = std::move(weights);
    return true;
}

namespace {
bool ReadNumbers(const DataValue* v, std::vector<float>& out) {
    if (!v || !v->isArray()) return false;
    out.clear();
    for (const DataValue& e : v->AsArray()) {
        // The negated comparison also refuses NaN, and a double beyond float's range is refused
        // before the narrowing cast. After a failure, out may hold the numbers read so far.
        if (!e.isNumber() || !(std::fabs(e.AsNumber()) <= std::numeric_limits<float>::max()))
            return false;
        out.push_back(static_cast<float>(e.AsNumber()));
    }
    return true;
}

// A whole number of `key` in [lo, hi], `fallback` when absent; nothing (with the
// reason) when present but not such a number.
std::optional<int> ReadInt(const DataValue& obj, const char* key, int fallback, int lo, int hi,
                           std::string* why) {
    const DataValue* v = obj.Find(key);
    if (!v) return fallback;
    if (v->isNumber()) {
        const double d = v->AsNumber();
        // The range is tested before the cast, so the value fits an int; 513.5 fails the floor
        // test.
        if (d == std::floor(d) && d >= lo && d <= hi) return static_cast<int>(d);
    }
    *why = "\"" + std::string(key) + "\" must be a whole number from " + std::to_string(lo) +
           " to " + std::to_string(hi);
    return std::nullopt;
}

std::size_t ArraySize(const DataValue* v) {
    return v && v->isArray() ? v->AsArray().size() : 0;
}
}

// Stops at the first problem, returning null with the reason in error when that is given; on
// success error is left untouched.
std::shared_ptr<TerrainData> TerrainData::Parse(std::string_view json, std::string* error) {
    std::string parseError;
    auto value = DataValue::Parse(json, &parseError);
    auto fail = [&](std::string why) -> std::shared_ptr<TerrainData> {
        if (error) *error = std::move(why);
        return nullptr;
    };
    if (!value) return fail(parseError);
    if (!value->isObject()) return fail("expected an object");
    std::string why;
    std::optional<int> res = ReadInt(*value, "heightmapResolution", 0, 2, 4097, &why);
    // An absent key yields the fallback 0, which is not a valid resolution, so its presence is
    // checked separately.
    if (!res || !value->Find("heightmapResolution")) {
        return fail("\"heightmapResolution\" must be a whole number from 2 to 4097");
    }
    std::optional<int> alphaWidth = ReadInt(*value, "alphamapWidth", 1, 1, 4096, &why);
    std::optional<int> alphaHeight = ReadInt(*value, "alphamapHeight", 1, 1, 4096, &why);
    if (!alphaWidth || !alphaHeight) return fail(why);
    const DataValue* layerList = value->Find("layers");
    if (layerList && !layerList->isArray()) return fail("\"layers\" must be an array");
    const std::size_t layerCount = ArraySize(layerList);
    if (layerCount > kMaxLayers)
        return fail("\"layers\" holds " + std::to_string(layerCount) + " layers, more than " +
                    std::to_string(kMaxLayers));
    // The grids are sized by the counts above before the numbers are read. A grid
    // the file lists must have exactly that many numbers (the file's size bounds
    // it); one it leaves out is filled in, up to the size of the largest height map.
    const std::size_t samples = static_cast<std::size_t>(*res) * static_cast<std::size_t>(*res);
    const DataValue* heights = value->Find("heights");
    if (heights && ArraySize(heights) != samples)
        return fail("\"heights\" must hold heightmapResolution^2 numbers");
    // At the limits this is 4096 * 4096 * 32 = 536870912, which fits even a 32-bit size_t.
    const std::size_t weights =
        static_cast<std::size_t>(*alphaWidth) * static_cast<std::size_t>(*alphaHeight) * layerCount;
    const DataValue* alphamaps = value->Find("alphamaps");
    if (alphamaps && ArraySize(alphamaps) != weights)
        return fail("\"alphamaps\" must hold alphamapWidth x alphamapHeight x layers numbers");
    // A 4096 x 4096 map with one layer (16777216 weights) may be left out; with two layers it must
    // be listed.
    if (!alphamaps && weights > kMaxFilledCells)
        return fail("the alpha maps of " + std::to_string(weights) +
                    " weights must be listed in \"alphamaps\"");

    auto data = std::make_shared<TerrainData>();
    data->SetHeightmapResolution(*res);
    std::vector<float> numbers;
    // The size is required, as ReadNumbers fails on a missing key; left-out heights just stay
    // flat.
    if (!ReadNumbers(value->Find("size"), numbers) || numbers.size() != 3)
        return fail("\"size\" must be [x, y, z]");
    data->SetSize({numbers[0], numbers[1], numbers[2]});
    if (heights) {
        if (!ReadNumbers(heights, numbers) || !data->SetHeights(numbers))
            return fail("\"heights\" must hold heightmapResolution^2 numbers");
    }
    std::vector<TerrainLayer> layers;
    if (layerList) {
        for (const DataValue& e : layerList->AsArray()) {
            if (!e.isObject()) return fail("a layer must be an object");
            TerrainLayer layer;
            // A name or texture that is missing or not a string stays empty without failing the
            // file.
            if (const DataValue* n = e.Find("name"); n && n->isString()) layer.name = n->AsString();
            if (const DataValue* t = e.Find("texture"); t && t->isString())
                layer.texture = t->AsString();
            layers.push_back(std::move(layer));
        }
    }
    // Allocates the map whose count SetAlphamaps compares with, so it must run first.
    data->SetLayers(std::move(layers), *alphaWidth, *alphaHeight);
    if (alphamaps) {
        // With no layers, a value that is not an array passes the count check above as 0 entries
        // and is refused here.
        if (!ReadNumbers(alphamaps, numbers) || !data->SetAlphamaps(numbers))
            return fail("\"alphamaps\" must hold alphamapWidth x alphamapHeight x layers numbers");
    }
    return data;
}

std::shared_ptr<TerrainData> TerrainData::Load(std::string_view name, std::string* error) {
    auto file = Application::assetsPath() / "terrains" / (std::string(name) + ".json");
    auto text = ReadWholeFile(file, error);
    if (!text) return nullptr;
    std::string why;
    auto data = Parse(*text, &why);
    // Parse does not know the file, so its path is put in front of the reason here.
    if (!data && error) *error = file.string() + ": " + why;
    return data;
}

}
