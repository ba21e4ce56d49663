#pragma once

#include <string>

#include "CentreLine.h"
#include "TrackDescription.h"
#include "platform/core/DataValue.h"
#include "platform/math/Vector3.h"

namespace leanline::trackgen {

// The ground off the road as a terrain with texture layers ("grass", "dirt",
// "sand"), so that the wheels find their surface by the layer under them:
// dirt run-off next to the barriers, then the track's own ground (sand on a
// desert track, grass elsewhere) with patches of the other. Heights follow
// the generated ground. Used where the description's scenery asks for
// "terrain": its collider takes the place of the ground mesh's.
class TrackTerrain {
public:
    struct Built {
        std::string json;        // assets/terrains/<name>.json
        engine::Vector3 corner;  // world position of the terrain's -X/-Z corner (and lowest height)
    };
    static Built Build(const CentreLine& line, const TrackDescription& description);
    static std::string AssetName(const TrackDescription& d) { return d.name + "-Terrain"; }
    // The scene object ("Terrain", layer Terrain) with its Terrain and TerrainCollider.
    static engine::DataValue SceneObject(const TrackDescription& d, const Built& built);
};

}
