#pragma once

#include <string_view>
#include <vector>

#include "platform/math/Vector3.h"

namespace leanline {

// How a wheel recognises the surface under it, without the physics: material
// names and terrain texture weights.
class SurfaceRules {
public:
    // A collider's own material copy is named "<shared name> (Instance)"; the
    // surface table lists the shared name.
    static std::string_view MaterialBaseName(std::string_view runtimeName);
    static bool MaterialMatches(std::string_view runtimeName, std::string_view tableName);

    // The layer with the largest weight; the first of equal maxima wins, and
    // layer 0 when every weight is 0 (or there are none).
    static int HeaviestLayer(const std::vector<float>& weights);

    // Alphamap point under a world position: the offset from the terrain's
    // corner as a share of its size, times the map's resolution, truncated
    // toward zero. Callers clamp to the map.
    struct MapPoint {
        int x = 0;
        int z = 0;
    };
    static MapPoint AlphamapPoint(const engine::Vector3& worldPos,
                                  const engine::Vector3& terrainPos,
                                  const engine::Vector3& terrainSize, int alphamapWidth,
                                  int alphamapHeight);
};

}
