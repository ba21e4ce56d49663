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
        MeshData wet;  // the wet stretch's sheen over the road, empty when dry
        int objectCount = 0;
        // Lamp posts' light, at their lamps.
        std::vector<std::pair<engine::Vector3, float>> lamps;  // position, yaw (degrees)
    };

    static Plan Build(const CentreLine& line, const TrackDescription& description,
                      const TrackLayout& layout);
    // The scene objects of the plan: "Scenery" (props, their collision, the
    // wet stretch, lamp lights) and, for dusk and night, "Sky" with the
    // scene's lighting, to go after everything else (its lighting applies
    // last); `first` gets the moon or low sun, to go before the race cameras'
    // sun (the first directional light is the sun).
    static std::vector<engine::DataValue> SceneObjects(const Plan& plan,
                                                       const TrackDescription& description,
                                                       std::vector<engine::DataValue>* first);
    static std::string WetMeshName(const TrackDescription& d) { return d.name + "-Wet"; }
    // Distance on the map from (x, z) to the nearest point of the centre line, m.
    static float RoadDistance(const CentreLine& line, float x, float z);
    static std::string CollisionMeshName(const TrackDescription& d) {
        return d.name + "-SceneryCollision";
    }
};

}
