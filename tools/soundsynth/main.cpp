// leanline_soundsynth: writes the vehicle sounds.
//
//   ./build/leanline_soundsynth [--assets DIR]
//
// writes assets/audio/*.wav (mono, 16-bit, 22050 Hz) in the source tree or
// under DIR: the two engine loops, the nitro burn, three crash impacts and
// the skid loops for road and grass.

#include <cstdio>
#include <filesystem>
#include <string>

#include "SoundAssets.h"
#include "platform/core/AtomicFile.h"

int main(int argc, char** argv) {
    using leanline::soundsynth::SoundAssetFile;
    std::filesystem::path assets = std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets";
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--assets" && i + 1 < argc) {
            assets = argv[++i];
        } else {
            std::fprintf(stderr, "usage: leanline_soundsynth [--assets DIR]\n");
            return 2;
        }
    }
    for (const SoundAssetFile& sound : leanline::soundsynth::BuildSoundAssets()) {
        const std::filesystem::path file = assets / sound.path;
        std::filesystem::create_directories(file.parent_path());
        std::string error;
        if (!engine::WriteFileAtomically(
                file,
                std::string_view(reinterpret_cast<const char*>(sound.bytes.data()),
                                 sound.bytes.size()),
                &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", file.c_str(), sound.seconds);
    }
    return 0;
}
