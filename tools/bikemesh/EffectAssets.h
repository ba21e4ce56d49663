#pragma once

#include <vector>

#include "BikeAssets.h"

namespace leanline::bikemesh {

// The speed-lines overlay the race camera carries: its texture
// (textures/SpeedLines.png, white streaks from the edges, clear in the
// middle), its quad (meshes/SpeedLinesQuad.json, to sit 0.25 m ahead of a
// 60 degree camera and fill its view) and material (materials/SpeedLines.json,
// transparent, starting invisible).
std::vector<BikeAssetFile> BuildEffectAssets();

}
