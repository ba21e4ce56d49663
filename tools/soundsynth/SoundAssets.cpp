/*
 * Runs the synthesizers and turns their float samples into files held in memory, each with a path
 * and a length in seconds. Short sounds come from one table and become WAV; the race tracks are
 * rendered one by one and compressed to Ogg Vorbis. Nothing is written to disk here.
 */
#include "SoundAssets.h"

#include <string>
#include <utility>

#include "MusicSynth.h"
#include "SoundSynth.h"
#include "VorbisEncoder.h"

namespace leanline::soundsynth {

namespace {
// Vorbis quality of the music (-0.1 .. 1): small files, clean enough for music under engines.
constexpr float kMusicQuality = 0.2f;
}

std::vector<SoundAssetFile> BuildSoundAssets() {
    // The table's names become the file names, and all these clips are synthesized before the
    // first one is packed.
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
        {"RaceCountdown", MusicSynth::CountdownBeep()},
        {"RaceStart", MusicSynth::StartSignal()},
        {"RaceCheckpoint", MusicSynth::CheckpointChime()},
        {"RaceSpeedTrap", MusicSynth::SpeedTrapFlash()},
    };
    std::vector<SoundAssetFile> files;
    for (const auto& [name, samples] : clips) {
        // The length comes from the sample count, cast to double so the division keeps its
        // fraction: 11025 crash samples / 22050 give 0.5 s.
        files.push_back({std::filesystem::path("audio") / (std::string(name) + ".wav"),
                         SoundSynth::ToWav(samples),
                         static_cast<double>(samples.size()) / SoundSynth::kRate});
    }
    // The race music, compressed: about 300 kB a track instead of 2.8 MB.
    for (int track = 0; track < MusicSynth::kRaceTracks; ++track) {
        // Tracks count from 0 but file names from 1, so index 0 becomes RaceMusic1.ogg.
        const std::vector<float> samples = MusicSynth::RaceTrack(track);
        files.push_back(
            {std::filesystem::path("audio") / ("RaceMusic" + std::to_string(track + 1) + ".ogg"),
             EncodeVorbis(samples, SoundSynth::kRate, kMusicQuality),
             static_cast<double>(samples.size()) / SoundSynth::kRate});
    }
    return files;
}

}
