#pragma once

#include <filesystem>
#include <string>

#include "replay/ReplayFile.h"

namespace leanline {

// Watching a saved replay: the recording's track opens with its race manager
// idle (no racers placed, no countdown), the recorded racers are made from their
// vehicle templates, and the replay plays under the replay panel.
class ReplayViewer {
public:
    // The tracks, vehicle templates and physics step of this build.
    static ReplayFile::Catalog GameCatalog();
    // False with a one-line reason naming the file when it cannot be played.
    static bool Open(const std::filesystem::path& file, std::string* error);
};

}
