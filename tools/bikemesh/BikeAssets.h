#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace leanline::bikemesh {

// One file the tool writes.
struct BikeAssetFile {
    std::filesystem::path path;  // relative to the assets folder
    std::string contents;
};

// Every file of the motorbikes, in the order they are written: per bike its part
// meshes (meshes/<Bike>-<Part>.json) and its player and opponent templates
// (prefabs/<Bike>_Player.json, prefabs/<Bike>_Opponent.json), then the rider's
// files (RiderAssets.h), the skid particles and the track surfaces. The same code always gives the
// same bytes.
std::vector<BikeAssetFile> BuildBikeAssets();

}
