#pragma once

#include "CentreLine.h"
#include "MeshData.h"
#include "TrackDescription.h"

namespace leanline::trackgen {

// The three meshes of a track. The road is flat across (no banking) and
// follows the centre line's height; verges of grass run from its edges to the
// barriers; the ground spreads around the whole track, just under the road
// and verges near them and easing towards the lie of the land further out.
class TrackMeshes {
public:
    // The asphalt surface, edge to edge: what is drawn and what the wheels ride on.
    static MeshData BuildRoad(const CentreLine& line, const TrackDescription& description);
    // Paint on the road, a centimetre above it: white edge lines, red and
    // white kerbs in bends and the chequered start/finish line. Drawn as a
    // decal with vertex colours; it has no collider.
    static MeshData BuildRoadMarkings(const CentreLine& line, const TrackDescription& description);
    // The verges and the ground plane (grass).
    static MeshData BuildGround(const CentreLine& line, const TrackDescription& description);
    // Height of the ground grid at a map point (x east, z north), metres.
    static float GroundHeight(const CentreLine& line, const TrackDescription& description, float x,
                              float z);
    // A wall along each road edge, beyond the verge.
    static MeshData BuildBarriers(const CentreLine& line, const TrackDescription& description);
    // A distance board around its centre: a white face 1.6 × 1.1 m towards -z
    // (where the riders come from) with a black rim, a grey back, and two legs
    // reaching 2.4 m down into the ground.
    static MeshData BuildDistanceBoard();

    // How far the ground lies under the road surface, metres: enough that the
    // two never flicker through each other far from the camera.
    static constexpr float kGroundBelowRoad = 0.15f;
};

}
