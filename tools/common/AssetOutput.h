#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/AtomicFile.h"

namespace leanline::tools {

// Where a generator writes: the source tree's assets/, or DIR after
// `--assets DIR`. Any other argument prints the usage line of `program` and
// gives nothing back.
inline std::optional<std::filesystem::path> AssetsFolderFromArguments(int argc, char** argv,
                                                                      const char* program) {
    std::filesystem::path assets = std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--assets DIR]\n", program);
            return std::nullopt;
        }
    }
    return assets;
}

// Writes one generated file whole (its folder made first) and prints its path
// followed by `note`; prints why and returns false when it cannot.
inline bool WriteAssetFile(const std::filesystem::path& file, std::string_view contents,
                           const std::string& note = "") {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::string error;
    if (!engine::WriteFileAtomically(file, contents, &error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    std::printf("%s%s\n", file.c_str(), note.c_str());
    return true;
}

}
