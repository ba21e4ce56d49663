#pragma once

#include <string>
#include <vector>

#include "MeshData.h"
#include "TrackLayout.h"
#include "platform/render/Image.h"

namespace leanline::trackgen {

// A map of a generated track seen from straight above, drawn in software from
// the meshes' own colours, with the race objects marked on it: waypoints
// (yellow), grid slots (blue), checkpoints (cyan, speed traps magenta), brake
// zones (orange), the time-trial start (white) and camera points (purple).
// For checking a track's layout without starting the game.
class TrackPreview {
public:
    static engine::Image Draw(const std::vector<const MeshData*>& meshes, const TrackLayout& layout,
                              int size);
    static bool WritePng(const engine::Image& image, const std::string& path, std::string* error);
};

}
