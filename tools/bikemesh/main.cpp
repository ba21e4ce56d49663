// leanline_bikemesh: writes the motorbikes' meshes and templates.
//
//   ./build/leanline_bikemesh [--assets DIR]
//
// writes, in the source tree's assets/ (or under DIR):
//   meshes/<Bike>-<Part>.json   body paint, dark and metal parts, tyre,
//                               rim, handlebars and brake light of each bike
//   prefabs/<Bike>_Player.json, prefabs/<Bike>_Opponent.json
//   prefabs/SkidSmoke.json, prefabs/SkidDust.json, prefabs/TrackSurfaces.json
//   meshes/Rider.json, animations/<Bike>Rider<Pose>.json, animators/<Bike>Rider.json,
//   textures/RiderSuit<N>.png, textures/RiderHelmet<N>.png, materials/Rider*.json
// for the sport bike and the tourer.

#include "BikeAssets.h"
#include "common/AssetOutput.h"

int main(int argc, char** argv) {
    using namespace leanline::bikemesh;
    const auto assets = leanline::tools::AssetsFolderFromArguments(argc, argv, "leanline_bikemesh");
    if (!assets) return 2;
    for (const BikeAssetFile& file : BuildBikeAssets())
        if (!leanline::tools::WriteAssetFile(*assets / file.path, file.contents)) return 1;
    return 0;
}
