// leanline_bikemesh: writes the motorbike meshes.
//
//   ./build/leanline_bikemesh [--assets DIR]
//
// writes assets/meshes/<Bike>-<Part>.json for the sport bike and the tourer
// (body paint, dark parts, metal parts, rider, tyre, rim, handlebars, brake
// light) in the source tree, or under DIR.

#include <cstdio>
#include <filesystem>
#include <string>

#include "BikeDesign.h"
#include "platform/data/AtomicFile.h"

int main(int argc, char** argv) {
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
    const std::filesystem::path folder = assets / "meshes";
    std::filesystem::create_directories(folder);
    for (const auto& design :
         {leanline::bikemesh::BikeDesign::Sport(), leanline::bikemesh::BikeDesign::Tourer()}) {
        for (const auto& [name, mesh] : leanline::bikemesh::BuildBikeMeshes(design)) {
            const std::filesystem::path file = folder / (name + ".json");
            std::string error;
            if (!engine::WriteFileAtomically(file, mesh.ToJson(), &error)) {
                std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
                return 1;
            }
            std::printf("%s: %d vertices, %d triangles\n", file.c_str(), mesh.vertexCount(),
                        mesh.triangleCount());
        }
    }
    return 0;
}
