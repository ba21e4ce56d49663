#include "SoundSynth.h"

#include "SynthParts.h"

#include <algorithm>
#include <cmath>

namespace leanline::soundsynth {

namespace {

constexpr float kLoopSeconds = 0.8f;

// Makes a loop of `length` from a longer signal: the tail past the end is
// faded into the start, so the last sample leads into the first.
std::vector<float> Loop(const std::vector<float>& longer, int length) {
    const int fade = static_cast<int>(longer.size()) - length;
    std::vector<float> out(longer.begin(), longer.begin() + length);
    for (int i = 0; i < fade; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(fade);
        out[static_cast<size_t>(i)] =
            out[static_cast<size_t>(i)] * t + longer[static_cast<size_t>(length + i)] * (1.0f - t);
    }
    return out;
}

// Firing pulses of an engine: each a decaying resonance at `resonance` Hz,
// placed at `firings` (fractions of one cycle of `cycleHz`).
std::vector<float> Engine(float cycleHz, const std::vector<float>& firings, float resonance,
                          float decay, float rumble, std::uint32_t seed) {
    const int n = Samples(kLoopSeconds);
    const int cycles = static_cast<int>(std::lround(cycleHz * kLoopSeconds));
    const float period = static_cast<float>(n) / static_cast<float>(cycles);  // samples
    std::vector<float> s(static_cast<size_t>(n), 0.0f);
    Noise noise(seed);
    std::vector<float> jitter(static_cast<size_t>(cycles * firings.size()));
    for (float& j : jitter)
        j = 0.8f + 0.2f * noise.Next();
    const int pulse = static_cast<int>(period * 1.5f);
    for (int c = 0; c < cycles; ++c)
        for (size_t f = 0; f < firings.size(); ++f) {
            const float start = (static_cast<float>(c) + firings[f]) * period;
            const float amp = jitter[static_cast<size_t>(c) * firings.size() + f];
            for (int k = 0; k < pulse; ++k) {
                const float t = static_cast<float>(k) / SoundSynth::kRate;
                const float v = amp * std::exp(-t / decay) *
                                (std::sin(kTwoPi * resonance * t) +
                                 0.5f * std::sin(kTwoPi * resonance * 2.03f * t));
                // Pulses past the end wrap to the start: the loop is seamless.
                const int at = (static_cast<int>(start) + k) % n;
                s[static_cast<size_t>(at)] += v;
            }
        }
    // The crank's fundamental and a touch of intake noise.
    LowPass hiss(2500.0f);
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / SoundSynth::kRate;
        s[static_cast<size_t>(i)] += rumble * std::sin(kTwoPi * cycleHz * t);
        s[static_cast<size_t>(i)] += 0.08f * hiss(noise.Next());
    }
    for (float& v : s)
        v = std::tanh(1.5f * v);
    Normalise(s, 0.85f);
    return s;
}

}

std::vector<float> SoundSynth::SportEngine() {
    // Four even firings per crank turn at 1500 rpm: 100 a second.
    return Engine(25.0f, {0.0f, 0.25f, 0.5f, 0.75f}, 620.0f, 0.004f, 0.6f, 11);
}

std::vector<float> SoundSynth::TourerEngine() {
    // A twin whose second firing follows the first closely, then a long gap.
    return Engine(25.0f, {0.0f, 0.37f}, 260.0f, 0.009f, 0.9f, 23);
}

std::vector<float> SoundSynth::CarEngine() {
    // A cross-plane V8 at 1500 rpm: eight firings per two crank turns, in
    // uneven pairs along each bank, a deep intake resonance and a heavy burble.
    return Engine(12.5f, {0.0f, 0.09f, 0.25f, 0.37f, 0.5f, 0.59f, 0.75f, 0.87f}, 180.0f, 0.012f,
                  1.1f, 41);
}

std::vector<float> SoundSynth::NitroBurn() {
    const int n = Samples(kLoopSeconds), fade = Samples(0.1f);
    std::vector<float> s(static_cast<size_t>(n + fade));
    Noise noise(37);
    LowPass low(3200.0f), lower(500.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = noise.Next();
        const float band = low(x) - lower(x);  // the hiss between 500 and 3200 Hz
        const float t = static_cast<float>(i) / kRate;
        s[i] = band * (0.8f + 0.2f * std::sin(kTwoPi * 7.5f * t));
    }
    Normalise(s, 0.8f);
    return Loop(s, n);
}

std::vector<float> SoundSynth::Crash(int variant) {
    const float seconds = 0.5f;
    const int n = Samples(seconds);
    std::vector<float> s(static_cast<size_t>(n));
    Noise noise(101 + static_cast<std::uint32_t>(variant) * 17);
    LowPass scrape(1800.0f + 600.0f * static_cast<float>(variant));
    const float thump = 55.0f + 15.0f * static_cast<float>(variant);
    const float rings[3][3] = {{830, 1370, 2210}, {640, 1190, 1930}, {980, 1610, 2650}};
    const auto& ring = rings[std::clamp(variant, 0, 2)];
    for (int i = 0; i < n; ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 1.2f * std::exp(-t / 0.06f) * std::sin(kTwoPi * thump * t);
        v += 0.9f * std::exp(-t / 0.05f) * scrape(noise.Next());
        for (int k = 0; k < 3; ++k)
            v += 0.25f * std::exp(-t / (0.12f / static_cast<float>(k + 1))) *
                 std::sin(kTwoPi * ring[k] * t);
        // A short fade keeps the end click-free.
        v *= std::min(1.0f, (seconds - t) / 0.02f);
        s[static_cast<size_t>(i)] = std::tanh(v);
    }
    Normalise(s, 0.9f);
    return s;
}

std::vector<float> SoundSynth::SkidAsphalt() {
    const int n = Samples(kLoopSeconds), fade = Samples(0.1f);
    std::vector<float> s(static_cast<size_t>(n + fade));
    Noise noise(53);
    LowPass low(4000.0f), lower(1200.0f);
    float phase = 0.0f;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        // The squeal wavers around 1.1 kHz.
        const float hz =
            1100.0f + 60.0f * std::sin(kTwoPi * 5.0f * t) + 25.0f * std::sin(kTwoPi * 13.75f * t);
        phase += kTwoPi * hz / kRate;
        const float x = noise.Next();
        s[i] = 0.6f * std::sin(phase) + 0.25f * std::sin(2.0f * phase + 0.3f) +
               0.5f * (low(x) - lower(x));
    }
    Normalise(s, 0.75f);
    return Loop(s, n);
}

std::vector<float> SoundSynth::SkidGrass() {
    const int n = Samples(kLoopSeconds), fade = Samples(0.1f);
    std::vector<float> s(static_cast<size_t>(n + fade));
    Noise noise(71);
    LowPass rumble(250.0f), body(900.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float x = noise.Next();
        float v = 3.0f * rumble(x) + 0.6f * body(x);
        // Stones and clods: sparse clicks.
        if (noise.Next() > 0.996f) v += 0.8f * noise.Next();
        s[i] = v;
    }
    Normalise(s, 0.75f);
    return Loop(s, n);
}

std::vector<std::uint8_t> SoundSynth::ToWav(const std::vector<float>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out(44 + dataBytes);
    size_t at = 0;
    auto put = [&out, &at](std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out[at++] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto tag = [&out, &at](const char* t) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<std::uint8_t>(t[i]);
    };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(1, 2);  // mono
    put(kRate, 4);
    put(kRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (float v : samples) {
        const float c = std::clamp(v, -1.0f, 1.0f);
        put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(c * 32767.0f))), 2);
    }
    return out;
}

}
