#include "SoundAssets.h"

#include <string>
#include <utility>

#include "SoundSynth.h"

namespace leanline::soundsynth {

std::vector<SoundAssetFile> BuildSoundAssets() {
    const std::pair<const char*, std::vector<float>> clips[] = {
        {"SportBikeEngine", SoundSynth::SportEngine()},
        {"TourerBikeEngine", SoundSynth::TourerEngine()},
        {"CoupeEngine", SoundSynth::CarEngine()},
        {"BikeNitroBurn", SoundSynth::NitroBurn()},
        {"BikeCrash1", SoundSynth::Crash(0)},
        {"BikeCrash2", SoundSynth::Crash(1)},
        {"BikeCrash3", SoundSynth::Crash(2)},
        {"BikeSkidAsphalt", SoundSynth::SkidAsphalt()},
        {"BikeSkidGrass", SoundSynth::SkidGrass()},
    };
    std::vector<SoundAssetFile> files;
    for (const auto& [name, samples] : clips) {
        files.push_back({std::filesystem::path("audio") / (std::string(name) + ".wav"),
                         SoundSynth::ToWav(samples),
                         static_cast<double>(samples.size()) / SoundSynth::kRate});
    }
    return files;
}

}
