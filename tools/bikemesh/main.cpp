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

#include "BikeDesign.h"
#include "BikeTemplate.h"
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
    std::filesystem::create_directories(assets / "meshes");
    std::filesystem::create_directories(assets / "prefabs");
    const std::pair<BikeDesign, BikeTuning> bikes[] = {
        {BikeDesign::Sport(), BikeTuning::Sport()}, {BikeDesign::Tourer(), BikeTuning::Tourer()}};
    for (const auto& [design, tuning] : bikes) {
        for (const auto& [name, mesh] : BuildBikeMeshes(design))
            if (!Write(assets / "meshes" / (name + ".json"), mesh.ToJson())) return 1;
        for (bool player : {true, false}) {
            const std::string name = design.name + (player ? "_Player" : "_Opponent");
            if (!Write(assets / "prefabs" / (name + ".json"),
                       BuildBikeTemplate(design, tuning, player).ToJson() + "\n"))
                return 1;
        }
    }
    if (!Write(assets / "prefabs" / "SkidSmoke.json", BuildSkidParticle(false).ToJson() + "\n") ||
        !Write(assets / "prefabs" / "SkidDust.json", BuildSkidParticle(true).ToJson() + "\n") ||
        !Write(assets / "prefabs" / "TrackSurfaces.json", BuildTrackSurfaces().ToJson() + "\n"))
        return 1;
    return 0;
}
