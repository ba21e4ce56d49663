#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace leanline::soundsynth {

// One sound file the tool writes.
struct SoundAssetFile {
    std::filesystem::path path;  // relative to the assets folder
    std::vector<std::uint8_t> bytes;
    double seconds = 0.0;  // length of the sound
};

// Every vehicle sound as audio/<Name>.wav: the two engine loops, the nitro burn,
// three crash impacts and the skid loops for road and grass. The same code
// always gives the same bytes.
std::vector<SoundAssetFile> BuildSoundAssets();

}
