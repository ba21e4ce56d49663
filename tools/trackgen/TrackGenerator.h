#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CentreLine.h"
#include "MeshData.h"
#include "SpeedProfile.h"
#include "TrackDescription.h"
#include "TrackLayout.h"
#include "platform/core/DataValue.h"

namespace leanline::trackgen {

// Everything generated for one track, before it is written.
struct GeneratedTrack {
    struct File {
        std::filesystem::path path;  // relative to the assets folder
        std::string contents;
    };
    std::vector<File> files;
    engine::DataValue scene;
    MeshData road, markings, ground, barriers;
    TrackLayout layout;
    std::vector<std::string> problems;  // the track cannot be built as described
    std::vector<std::string> summary;   // lines for whoever runs the tool
    bool ok() const { return problems.empty(); }
};

// Turns a track description into its meshes and race scene. The same
// description always gives byte-identical files.
class TrackGenerator {
public:
    static GeneratedTrack Generate(const TrackDescription& description);
    // Writes the files under `assetsFolder` (each replaced atomically); false
    // with the reason on the first failure.
    static bool Write(const GeneratedTrack& track, const std::filesystem::path& assetsFolder,
                      std::string* error);
};

}
