// leanline_soundsynth: writes the vehicle sounds.
//
//   ./build/leanline_soundsynth [--assets DIR]
//
// writes assets/audio/*.wav (mono, 16-bit, 22050 Hz) in the source tree or
// under DIR: the two engine loops, the nitro burn, three crash impacts, the
// skid loops for road and grass and the race's signal sounds; and the three
// race music loops as assets/audio/RaceMusic1..3.ogg (Ogg Vorbis, mono 22050 Hz,
// quality 0.2).

#include <cstdio>
#include <filesystem>
#include <string>

#include "MusicSynth.h"
#include "SoundSynth.h"
#include "VorbisEncoder.h"
#include "platform/data/AtomicFile.h"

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
    auto write = [&](const std::string& file, const std::vector<std::uint8_t>& bytes,
                     double seconds) {
        const std::filesystem::path path = folder / file;
        std::string error;
        if (!engine::WriteFileAtomically(
                path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                &error)) {
            std::fprintf(stderr, "cannot write %s: %s\n", path.c_str(), error.c_str());
            return false;
        }
        std::printf("%s: %.2f s, %zu bytes\n", path.c_str(), seconds, bytes.size());
        return true;
    };
    using leanline::soundsynth::MusicSynth;
    const std::pair<const char*, std::vector<float>> clips[] = {
        {"SportBikeEngine", SoundSynth::SportEngine()},
        {"TourerBikeEngine", SoundSynth::TourerEngine()},
        {"BikeNitroBurn", SoundSynth::NitroBurn()},
        {"BikeCrash1", SoundSynth::Crash(0)},
        {"BikeCrash2", SoundSynth::Crash(1)},
        {"BikeCrash3", SoundSynth::Crash(2)},
        {"BikeSkidAsphalt", SoundSynth::SkidAsphalt()},
        {"BikeSkidGrass", SoundSynth::SkidGrass()},
        {"RaceCountdown", MusicSynth::CountdownBeep()},
        {"RaceStart", MusicSynth::StartSignal()},
        {"RaceCheckpoint", MusicSynth::CheckpointChime()},
        {"RaceSpeedTrap", MusicSynth::SpeedTrapFlash()},
    };
    for (const auto& [name, samples] : clips)
        if (!write(std::string(name) + ".wav", SoundSynth::ToWav(samples),
                   static_cast<double>(samples.size()) / SoundSynth::kRate))
            return 1;
    for (int track = 0; track < MusicSynth::kRaceTracks; ++track) {
        const std::vector<float> samples = MusicSynth::RaceTrack(track);
        std::string error;
        const auto bytes =
            leanline::soundsynth::EncodeVorbis(samples, SoundSynth::kRate, 0.2f, &error);
        if (bytes.empty()) {
            std::fprintf(stderr, "cannot encode the race music: %s\n", error.c_str());
            return 1;
        }
        if (!write("RaceMusic" + std::to_string(track + 1) + ".ogg", bytes,
                   static_cast<double>(samples.size()) / SoundSynth::kRate))
            return 1;
    }
    return 0;
}
