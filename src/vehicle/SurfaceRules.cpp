/*
 * Matches physics materials by name and finds the dominant terrain layer at a position, using only
 * the values passed in.
 */
#include "vehicle/SurfaceRules.h"

namespace leanline {

namespace {
constexpr std::string_view kInstanceSuffix = " (Instance)";
}

// The result is a view into the caller's string, so it must not outlive it.
std::string_view SurfaceRules::MaterialBaseName(std::string_view runtimeName) {
    if (runtimeName.ends_with(kInstanceSuffix)) runtimeName.remove_suffix(kInstanceSuffix.size());
    return runtimeName;
}

bool SurfaceRules::MaterialMatches(std::string_view runtimeName, std::string_view tableName) {
    // An empty table name matches nothing, not even an unnamed material.
    return !tableName.empty() && MaterialBaseName(runtimeName) == tableName;
}

int SurfaceRules::HeaviestLayer(const std::vector<float>& weights) {
    int best = 0;
    float bestWeight = 0.0f;
    for (size_t i = 0; i < weights.size(); ++i) {
        // The strict comparison keeps the first of equals: weights 0.2, 0.5, 0.5 give layer 1.
        if (weights[i] > bestWeight) {
            bestWeight = weights[i];
            best = static_cast<int>(i);
        }
    }
    return best;
}

SurfaceRules::MapPoint SurfaceRules::AlphamapPoint(const engine::Vector3& worldPos,
                                                   const engine::Vector3& terrainPos,
                                                   const engine::Vector3& terrainSize,
                                                   int alphamapWidth, int alphamapHeight) {
    MapPoint p;
    // An axis without size stays 0 and avoids dividing by zero. An offset of 250 on a size of 1000
    // with 512 points gives 128.
    if (terrainSize.x > 0.0f)
        p.x = static_cast<int>((worldPos.x - terrainPos.x) / terrainSize.x *
                               static_cast<float>(alphamapWidth));
    if (terrainSize.z > 0.0f)
        p.z = static_cast<int>((worldPos.z - terrainPos.z) / terrainSize.z *
                               static_cast<float>(alphamapHeight));
    return p;
}

}
