// leanline_bikemesh: writes the motorbikes' meshes and templates.
//
//   ./build/leanline_bikemesh [--assets DIR]
//
// writes, in the source tree's assets/ (or under DIR):
//   meshes/<Bike>-<Part>.json   body paint, dark and metal parts, rider, tyre,
//                               rim, handlebars and brake light of each bike
//   prefabs/<Bike>_Player.json, prefabs/<Bike>_Opponent.json
//   prefabs/SkidSmoke.json, prefabs/SkidDust.json, prefabs/TrackSurfaces.json
// for the sport bike and the tourer.

#include <cstdio>
#include <filesystem>
#include <string>

#include "BikeAssets.h"
#include "platform/core/AtomicFile.h"

namespace {
bool Write(const std::filesystem::path& file, const std::string& text) {
    std::string error;
    if (!engine::WriteFileAtomically(file, text, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    std::printf("%s\n", file.c_str());
    return true;
}
}

int main(int argc, char** argv) {
    using namespace leanline::bikemesh;
    std::filesystem::path assets = std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: leanline_bikemesh [--assets DIR]\n");
            return 2;
        }
    }
    for (const BikeAssetFile& file : BuildBikeAssets()) {
        std::filesystem::create_directories((assets / file.path).parent_path());
        if (!Write(assets / file.path, file.contents)) return 1;
    }
    return 0;
}
