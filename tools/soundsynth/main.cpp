// leanline_soundsynth: writes the vehicle sounds.
//
//   ./build/leanline_soundsynth [--assets DIR]
//
// writes assets/audio/*.wav (mono, 16-bit, 22050 Hz) in the source tree or
// under DIR: the two engine loops, the nitro burn, three crash impacts and
// the skid loops for road and grass.

#include <cstdio>
#include <string>

#include "SoundAssets.h"
#include "common/AssetOutput.h"

int main(int argc, char** argv) {
    using leanline::soundsynth::SoundAssetFile;
    const auto assets =
        leanline::tools::AssetsFolderFromArguments(argc, argv, "leanline_soundsynth");
    if (!assets) return 2;
    for (const SoundAssetFile& sound : leanline::soundsynth::BuildSoundAssets()) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, ": %.2f s", sound.seconds);
        const std::string_view bytes(reinterpret_cast<const char*>(sound.bytes.data()),
                                     sound.bytes.size());
        if (!leanline::tools::WriteAssetFile(*assets / sound.path, bytes, seconds)) return 1;
    }
    return 0;
}
