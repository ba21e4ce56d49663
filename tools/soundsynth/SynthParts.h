#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace leanline::soundsynth {

// Building blocks the sound and music generators share. Mono at kRate.
inline constexpr int kRate = 22050;

constexpr float kTwoPi = 6.28318530718f;
// A small fixed-seed generator, so the files come out the same every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    float Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<float>(state_ & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f;
    }

private:
    std::uint32_t state_;
};

// One-pole low-pass at `hz`.
class LowPass {
public:
    explicit LowPass(float hz) : a_(1.0f - std::exp(-kTwoPi * hz / kRate)) {}
    float operator()(float x) { return y_ += a_ * (x - y_); }

private:
    float a_;
    float y_ = 0.0f;
};

inline int Samples(float seconds) {
    return static_cast<int>(seconds * kRate);
}

// Scales the peak to `peak`.
inline void Normalise(std::vector<float>& s, float peak) {
    float m = 0.0f;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : s)
            v *= peak / m;
}

}
