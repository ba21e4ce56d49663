#pragma once

#include <vector>

#include "BikeAssets.h"

namespace leanline::bikemesh {

// The rider's files: its mesh (meshes/Rider.json), per bike its poses
// (animations/<Bike>Rider<Pose>.json) and animator controller
// (animators/<Bike>Rider.json), the skins (textures/RiderSuit<N>.png,
// textures/RiderHelmet<N>.png) and the three rider materials.
std::vector<BikeAssetFile> BuildRiderAssets();

}
