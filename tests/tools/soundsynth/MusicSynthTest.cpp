/*
 * Checks synthesized music at three stages: the float samples of the race tracks, a chime passed
 * through the Vorbis encoder and the engine's decoder, and the race music files on disk. Loudness
 * is judged by Rms, which serves both to find silent stretches and to compare a decoded clip with
 * its source. The samples are mono at kRate, so a count of samples is also a length in time.
 */
#include "soundsynth/MusicSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "platform/audio/AudioClip.h"
#include "soundsynth/VorbisEncoder.h"

namespace leanline::soundsynth {
namespace {

constexpr int kRate = 22050;

// The range must lie inside s, and count must not be zero, or the mean becomes 0/0.
double Rms(const std::vector<float>& s, size_t from, size_t count) {
    double sum = 0;
    for (size_t i = from; i < from + count; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(count));
}

TEST(MusicSynthTest, EveryRaceTrackLastsAMinuteAndLoopsWithoutAJump) {
    for (int track = 0; track < MusicSynth::kRaceTracks; ++track) {
        SCOPED_TRACE(track);
        std::vector<float> s = MusicSynth::RaceTrack(track);
        EXPECT_GE(s.size(), 60u * kRate);
        // Music all the way through: no silent second anywhere.
        for (size_t at = 0; at + kRate <= s.size(); at += kRate)
            ASSERT_GT(Rms(s, at, kRate), 0.02) << "second " << at / kRate;
        // The last sample leads into the first as any two neighbours do.
        double largestStep = 0;
        // Starting at 1 leaves the step from last to first out of the maximum; with it included,
        // the seam would be measured against itself and could not fail.
        for (size_t i = 1; i < s.size(); ++i)
            largestStep = std::max(largestStep, static_cast<double>(std::fabs(s[i] - s[i - 1])));
        EXPECT_LE(std::fabs(s.front() - s.back()), largestStep);
    }
}

TEST(MusicSynthTest, VorbisFilesDecodeToTheSameLengthAndLoudness) {
    std::vector<float> s = MusicSynth::CheckpointChime();
    std::vector<std::uint8_t> bytes = EncodeVorbis(s, kRate, 0.2f);
    ASSERT_FALSE(bytes.empty());
    std::string error;
    auto clip = engine::AudioClip::FromOgg(bytes, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->samples(), static_cast<int>(s.size()));
    EXPECT_EQ(clip->frequency(), kRate);
    EXPECT_EQ(clip->channels(), 1);
    std::vector<float> decoded;
    for (int i = 0; i < clip->samples(); ++i)
        decoded.push_back(clip->data()[i] / 32768.0f);
    // Vorbis is lossy, so levels are compared rather than samples: a source level of 0.20 may come
    // back between 0.18 and 0.22.
    EXPECT_NEAR(Rms(decoded, 0, s.size()), Rms(s, 0, s.size()), 0.1 * Rms(s, 0, s.size()));
    // A file that is not Ogg Vorbis is refused with a reason.
    std::vector<std::uint8_t> garbage(2000, 0x4f);
    EXPECT_FALSE(engine::AudioClip::FromOgg(garbage, &error));
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);
}

TEST(MusicSynthTest, TheShippedRaceMusicIsSmallAndLong) {
    std::uintmax_t total = 0;
    // File names count from 1, while RaceTrack counts from 0.
    for (int track = 1; track <= MusicSynth::kRaceTracks; ++track) {
        auto path = std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets/audio" /
                    ("RaceMusic" + std::to_string(track) + ".ogg");
        total += std::filesystem::file_size(path);
        std::string error;
        auto clip = engine::AudioClip::FromFile(path, &error);
        ASSERT_TRUE(clip) << error;
        EXPECT_GE(clip->length(), 60.0f);
    }
    EXPECT_LT(total, 3u * 1024 * 1024);
}

}
}
