/*
 * Checks the synthesized effects as raw float samples, then the WAV form in which the engine loads
 * them. Loops are judged by their peak and by how the seam between the last and first sample
 * compares with ordinary steps; crashes are judged by how far they fade.
 */
#include "soundsynth/SoundSynth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audio/AudioClip.h"

namespace leanline::soundsynth {
namespace {

float Peak(const std::vector<float>& s) {
    float m = 0.0f;
    for (float v : s)
        m = std::max(m, std::fabs(v));
    return m;
}

// The jump from the last sample to the first, against the signal's typical step.
float SeamRatio(const std::vector<float>& s) {
    float typical = 0.0f;
    for (size_t i = 1; i < s.size(); ++i)
        typical += std::fabs(s[i] - s[i - 1]);
    // n samples have n - 1 steps, so at least two samples are needed, and they must not all be
    // equal, or the ratio divides by zero.
    typical /= static_cast<float>(s.size() - 1);
    return std::fabs(s.front() - s.back()) / typical;
}

TEST(SoundSynthTest, LoopsRepeatWithoutAClickAndStayInRange) {
    const std::vector<float> loops[] = {SoundSynth::SportEngine(), SoundSynth::TourerEngine(),
                                        SoundSynth::NitroBurn(), SoundSynth::SkidAsphalt(),
                                        SoundSynth::SkidGrass()};
    for (const auto& loop : loops) {
        EXPECT_EQ(loop.size(), static_cast<size_t>(SoundSynth::kRate * 0.8f));
        EXPECT_LE(Peak(loop), 1.0f);
        EXPECT_GT(Peak(loop), 0.5f);
        EXPECT_LT(SeamRatio(loop), 4.0f);
    }
}

TEST(SoundSynthTest, CrashesDecayAndDiffer) {
    const auto a = SoundSynth::Crash(0), b = SoundSynth::Crash(1);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b);
    float head = 0, tail = 0;
    for (size_t i = 0; i < 2000; ++i)
        head += std::fabs(a[i]);
    for (size_t i = a.size() - 2000; i < a.size(); ++i)
        tail += std::fabs(a[i]);
    // Both sums cover 2000 samples, so their ratio is also that of the average levels.
    EXPECT_GT(head, 20.0f * tail);
}

TEST(SoundSynthTest, WavFilesLoadAsMono22kClips) {
    const auto samples = SoundSynth::SportEngine();
    const auto bytes = SoundSynth::ToWav(samples);
    // A 44-byte header, then two bytes per sample: 1000 samples make 2044 bytes.
    EXPECT_EQ(bytes.size(), 44 + samples.size() * 2);
    std::string error;
    auto clip = engine::AudioClip::FromWav(std::span<const uint8_t>(bytes), &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 22050);
    EXPECT_EQ(clip->samples(), static_cast<int>(samples.size()));
}

}
}
