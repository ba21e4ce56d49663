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

#include "SoundSynth.h"
#include "platform/core/AtomicFile.h"

int main(int argc, char** argv) {
    using leanline::soundsynth::SoundSynth;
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
    const std::filesystem::path folder = assets / "audio";
    std::filesystem::create_directories(folder);
    const std::pair<const char*, std::vector<float>> clips[] = {
        {"SportBikeEngine", SoundSynth::SportEngine()},
        {"TourerBikeEngine", SoundSynth::TourerEngine()},
        {"BikeNitroBurn", SoundSynth::NitroBurn()},
        {"BikeCrash1", SoundSynth::Crash(0)},
        {"BikeCrash2", SoundSynth::Crash(1)},
        {"BikeCrash3", SoundSynth::Crash(2)},
        {"BikeSkidAsphalt", SoundSynth::SkidAsphalt()},
        {"BikeSkidGrass", SoundSynth::SkidGrass()},
    };
    for (const auto& [name, samples] : clips) {
        const auto bytes = SoundSynth::ToWav(samples);
        const std::filesystem::path file = folder / (std::string(name) + ".wav");
        std::string error;
        if (!engine::WriteFileAtomically(
                file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", file.c_str(), error.c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", file.c_str(),
                    static_cast<double>(samples.size()) / SoundSynth::kRate);
    }
    return 0;
}
