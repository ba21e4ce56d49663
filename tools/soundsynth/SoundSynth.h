#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace leanline::soundsynth {

// The game's vehicle sounds, made from oscillators and noise. Mono, 22050 Hz;
// samples are -1 .. 1. Loops end where they begin, so they repeat seamlessly.
class SoundSynth {
public:
    static constexpr int kRate = 22050;

    // Engine loops at pitch 1 (the engine source raises the pitch with the
    // speed within a gear, up to about 2).
    static std::vector<float> SportEngine();   // four cylinders, 100 firings a second
    static std::vector<float> TourerEngine();  // a loping twin, uneven firings
    static std::vector<float> CarEngine();     // a burbling V8, 100 firings a second
    static std::vector<float> NitroBurn();     // a roaring hiss
    // Impacts: a thump, scraping noise and ringing metal; `variant` 0..2.
    static std::vector<float> Crash(int variant);
    static std::vector<float> SkidAsphalt();  // tyre squeal
    static std::vector<float> SkidGrass();    // rumble and crackle of rough ground

    // Mono 16-bit PCM WAV file bytes.
    static std::vector<std::uint8_t> ToWav(const std::vector<float>& samples);
};

}
