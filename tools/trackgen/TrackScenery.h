#pragma once

#include <string>
#include <utility>
#include <vector>

#include "CentreLine.h"
#include "MeshData.h"
#include "TrackDescription.h"
#include "TrackLayout.h"
#include "platform/core/DataValue.h"

namespace leanline::trackgen {

// What stands beside a track's road, placed from its description's
// "scenery": trees and rocks beyond the barriers, rows of buildings, grandstands
// along the straight before the line, tyre walls, cones and chevron signs at
// tight bends, distance boards before the brake zones, lamp posts and a gantry
// over the line. Each kind is one mesh drawn at all its places by one
// InstancedMeshRenderer; everything a rider can hit is a box in one collision
// mesh on the barrier layer.
class TrackScenery {
public:
    // One kind of object and its places: x, y, z, yaw (degrees), scale each.
    struct Kind {
        std::string object;    // scene object name
        std::string mesh;      // asset name
        std::string material;  // asset name
        std::vector<float> placements;
    };
    struct Plan {
        std::vector<Kind> kinds;
        // Meshes to write (shared props "Scenery-*", the track's own gantry).
        std::vector<std::pair<std::string, MeshData>> meshes;
        MeshData collision;
        int objectCount = 0;
    };

    static Plan Build(const CentreLine& line, const TrackDescription& description,
                      const TrackLayout& layout);
    // The scene object holding the plan ("Scenery"), or nothing for an empty plan.
    static std::vector<engine::DataValue> SceneObjects(const Plan& plan,
                                                       const TrackDescription& description);
    static std::string CollisionMeshName(const TrackDescription& d) {
        return d.name + "-SceneryCollision";
    }
};

}
