#include "MusicSynth.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "SynthParts.h"

namespace leanline::soundsynth {

namespace {

float NoteHz(int midi) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midi - 69) / 12.0f);
}

// A piece of music written into a looping buffer: anything placed past the
// end continues at the start.
class Score {
public:
    Score(float bpm, int bars) : beat_(60.0f / bpm), length_(Samples(bars * 4 * beat_)) {
        out_.assign(static_cast<size_t>(length_), 0.0f);
    }
    float beat() const { return beat_; }
    std::vector<float> Take(float peak) {
        // A gentle limiter before the peak is set, so the drums do not dwarf the rest.
        for (float& v : out_)
            v = std::tanh(1.2f * v);
        Normalise(out_, peak);
        return std::move(out_);
    }

    void Add(float atBeats, const std::vector<float>& sound, float gain) {
        const int start = Samples(atBeats * beat_);
        for (size_t k = 0; k < sound.size(); ++k)
            out_[static_cast<size_t>((start + static_cast<int>(k)) % length_)] += gain * sound[k];
    }

private:
    float beat_;
    int length_;
    std::vector<float> out_;
};

std::vector<float> Kick() {
    std::vector<float> s(static_cast<size_t>(Samples(0.3f)));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += kTwoPi * (45.0f + 90.0f * std::exp(-t / 0.04f)) / kRate;
        s[i] = std::sin(phase) * std::exp(-t / 0.12f);
    }
    return s;
}

std::vector<float> Snare(std::uint32_t seed) {
    Noise noise(seed);
    LowPass body(4000.0f);
    std::vector<float> s(static_cast<size_t>(Samples(0.22f)));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        s[i] = (0.7f * body(noise.Next()) + 0.4f * std::sin(kTwoPi * 185.0f * t)) *
               std::exp(-t / 0.06f);
    }
    return s;
}

std::vector<float> HiHat(std::uint32_t seed) {
    Noise noise(seed);
    LowPass low(5000.0f);
    std::vector<float> s(static_cast<size_t>(Samples(0.05f)));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float n = noise.Next();
        s[i] = (n - low(n)) * std::exp(-t / 0.012f);
    }
    return s;
}

// A filtered saw with a pluck-shaped filter and amplitude; `seconds` long.
std::vector<float> Saw(float hz, float seconds, float brightHz, float decay) {
    std::vector<float> s(static_cast<size_t>(Samples(seconds + 0.05f)));
    float phase = 0, y1 = 0, y2 = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        phase += hz / kRate;
        phase -= std::floor(phase);
        const float cut = 150.0f + brightHz * std::exp(-t / decay);
        const float a = 1.0f - std::exp(-kTwoPi * cut / kRate);
        y1 += a * ((2.0f * phase - 1.0f) - y1);
        y2 += a * (y1 - y2);
        const float release = t > seconds ? std::max(0.0f, 1.0f - (t - seconds) / 0.05f) : 1.0f;
        s[i] = y2 * std::min(1.0f, t / 0.005f) * release;
    }
    return s;
}

// A soft chord of detuned saws that swells in and out over `seconds`.
std::vector<float> Pad(const std::array<int, 3>& notes, float seconds) {
    std::vector<float> s(static_cast<size_t>(Samples(seconds)));
    std::array<float, 6> phase{};
    LowPass warm(900.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        float v = 0;
        for (size_t n = 0; n < 6; ++n) {
            const float hz = NoteHz(notes[n % 3]) * (n < 3 ? 1.0f : 1.006f);
            phase[n] += hz / kRate;
            phase[n] -= std::floor(phase[n]);
            v += 2.0f * phase[n] - 1.0f;
        }
        const float swell = std::min(1.0f, t / 0.4f) * std::min(1.0f, (seconds - t) / 0.4f);
        s[i] = warm(v) * swell / 6.0f;
    }
    return s;
}

// A short square-wave note for leads and arpeggios.
std::vector<float> Pluck(float hz, float seconds) {
    std::vector<float> s(static_cast<size_t>(Samples(seconds)));
    LowPass soft(3000.0f);
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float square = std::fmod(t * hz, 1.0f) < 0.35f ? 1.0f : -1.0f;
        s[i] = soft(square) * std::exp(-t / (seconds * 0.35f)) * std::min(1.0f, t / 0.003f);
    }
    return s;
}

struct TrackStyle {
    float bpm;
    int bars;
    int rootMidi;                              // the key's tonic, bass octave
    std::array<std::array<int, 3>, 4> chords;  // semitones above the root, one per two bars
    bool halfTime;                             // snare on beat 3 only
    std::array<int, 8> riff;                   // lead notes (scale steps) per half bar
    std::uint32_t seed;
};

const TrackStyle kStyles[MusicSynth::kRaceTracks] = {
    // Driving minor: i VI III VII at 124 bpm, 32 bars (61.9 s).
    {124,
     32,
     45,
     {{{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}}},
     false,
     {0, 3, 7, 10, 7, 3, 5, 2},
     11},
    // Bright major at 136 bpm, 36 bars (63.5 s).
    {136,
     36,
     43,
     {{{0, 4, 7}, {-3, 0, 4}, {5, 9, 12}, {7, 11, 14}}},
     false,
     {7, 4, 0, 4, 9, 7, 11, 12},
     23},
    // Heavy half-time at 96 bpm, 26 bars (65 s).
    {96,
     26,
     40,
     {{{0, 3, 7}, {1, 5, 8}, {-2, 2, 5}, {0, 3, 7}}},
     true,
     {0, 7, 3, 8, 7, 5, 3, 2},
     37},
};

std::vector<float> Render(const TrackStyle& style) {
    Score score(style.bpm, style.bars);
    const float beat = score.beat();
    const std::vector<float> kick = Kick(), snare = Snare(style.seed), hat = HiHat(style.seed + 1);
    for (int bar = 0; bar < style.bars; ++bar) {
        const float b0 = static_cast<float>(bar * 4);
        const auto& chord = style.chords[static_cast<size_t>((bar / 2) % 4)];
        // Sections: an intro of drums and bass, then everything, a break of pads
        // and lead near two thirds, and everything again to the end.
        const bool intro = bar < 4;
        const bool breakdown = bar >= style.bars * 2 / 3 && bar < style.bars * 2 / 3 + 4;
        if (!breakdown) {
            for (int k = 0; k < 4; ++k)
                if (!style.halfTime || k % 2 == 0) score.Add(b0 + k, kick, 0.9f);
            for (int k = style.halfTime ? 2 : 1; k < 4; k += 2)
                score.Add(b0 + k, snare, 0.55f);
            for (int k = 0; k < 8; ++k)
                score.Add(b0 + k * 0.5f, hat, k % 2 ? 0.18f : 0.28f);
            for (int k = 0; k < 8; ++k) {
                const int note = style.rootMidi + chord[0] + (k % 4 == 3 ? 12 : 0);
                score.Add(b0 + k * 0.5f, Saw(NoteHz(note), beat * 0.45f, 1400.0f, 0.08f), 0.42f);
            }
        }
        if (bar % 2 == 0 && !intro) {
            std::array<int, 3> notes{};
            for (size_t n = 0; n < 3; ++n)
                notes[n] = style.rootMidi + 24 + chord[n];
            score.Add(b0, Pad(notes, beat * 8), breakdown ? 0.5f : 0.3f);
        }
        if (!intro && (bar / 4) % 2 == 1) {
            // The lead: a riff of eighth notes over the chord's root.
            for (int k = 0; k < 8; ++k) {
                const int note =
                    style.rootMidi + 36 + chord[0] + style.riff[static_cast<size_t>(k)];
                score.Add(b0 + k * 0.5f, Pluck(NoteHz(note), beat * 0.45f), 0.22f);
            }
        } else if (!intro) {
            // An arpeggio of sixteenths through the chord.
            for (int k = 0; k < 16; ++k) {
                const int note =
                    style.rootMidi + 24 + chord[static_cast<size_t>(k % 3)] + (k % 6 >= 3 ? 12 : 0);
                score.Add(b0 + k * 0.25f, Pluck(NoteHz(note), beat * 0.22f), 0.12f);
            }
        }
    }
    return score.Take(0.8f);
}

// A sine tone with a few harmonics, attack 5 ms and an exponential fade.
std::vector<float> Tone(float hz, float seconds, float decay, float harmonics) {
    std::vector<float> s(static_cast<size_t>(Samples(seconds)));
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float v = std::sin(kTwoPi * hz * t) + harmonics * std::sin(kTwoPi * 2 * hz * t) +
                        harmonics * 0.5f * std::sin(kTwoPi * 3 * hz * t);
        const float end = std::min(1.0f, (seconds - t) / 0.01f);
        s[i] = v * std::exp(-t / decay) * std::min(1.0f, t / 0.005f) * end;
    }
    return s;
}

}

std::vector<float> MusicSynth::RaceTrack(int index) {
    return Render(kStyles[std::clamp(index, 0, kRaceTracks - 1)]);
}

std::vector<float> MusicSynth::CountdownBeep() {
    auto s = Tone(880.0f, 0.3f, 0.15f, 0.3f);
    Normalise(s, 0.7f);
    return s;
}

std::vector<float> MusicSynth::StartSignal() {
    auto s = Tone(1760.0f, 0.8f, 0.4f, 0.4f);
    auto low = Tone(880.0f, 0.8f, 0.4f, 0.2f);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] += 0.6f * low[i];
    Normalise(s, 0.8f);
    return s;
}

std::vector<float> MusicSynth::CheckpointChime() {
    auto first = Tone(NoteHz(84), 0.6f, 0.2f, 0.15f);
    auto second = Tone(NoteHz(91), 0.5f, 0.2f, 0.15f);
    const size_t offset = static_cast<size_t>(Samples(0.1f));
    for (size_t i = 0; i < second.size() && offset + i < first.size(); ++i)
        first[offset + i] += second[i];
    Normalise(first, 0.7f);
    return first;
}

std::vector<float> MusicSynth::SpeedTrapFlash() {
    // The shutter's click, then a rising whoosh as the flash charges again.
    Noise noise(71);
    LowPass air(2000.0f);
    std::vector<float> s(static_cast<size_t>(Samples(0.7f)));
    float phase = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const float t = static_cast<float>(i) / kRate;
        const float click = t < 0.015f ? noise.Next() * (1.0f - t / 0.015f) : 0.0f;
        phase += kTwoPi * (1200.0f + 3000.0f * t) / kRate;
        const float whine = 0.25f * std::sin(phase) * std::min(1.0f, t / 0.2f) * (0.7f - t) / 0.7f;
        s[i] = click + 0.3f * air(noise.Next()) * std::exp(-t / 0.08f) + whine;
    }
    Normalise(s, 0.75f);
    return s;
}

}
