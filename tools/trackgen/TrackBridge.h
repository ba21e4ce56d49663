#pragma once

#include <string>

#include "CentreLine.h"
#include "MeshData.h"
#include "TrackDescription.h"

namespace leanline::trackgen {

// The bridge where the road passes over itself: a concrete deck under the
// upper road, from barrier to barrier, over the stretch where the ground
// falls away to the lower road, and on each side of the lower road a pier of
// two columns under a cap beam, clear of its barriers. Seen from the lower
// road the crossing is a bridge, not a road surface floating in the air.
class TrackBridge {
public:
    struct Built {
        MeshData mesh;       // deck and piers, drawn
        MeshData collision;  // the columns: boxes a rider who leaves the lower road can hit
        bool empty() const { return mesh.vertexCount() == 0; }
    };
    // Nothing for a track that never passes over itself.
    static Built Build(const CentreLine& line, const TrackDescription& description);

    static std::string MeshName(const TrackDescription& d) { return d.name + "-Bridge"; }
    static std::string CollisionMeshName(const TrackDescription& d) {
        return d.name + "-BridgeCollision";
    }

    // Depth of the deck under the road surface, m.
    static constexpr float kDeckDepth = 1.2f;
};

}
