#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

// A sound held in memory: 16-bit signed PCM, interleaved when stereo. Loaded
// from assets/audio/NAME.wav or NAME.ogg, or made in code.
class AudioClip : public Object {
public:
    // `samples` holds frames × channels values; channels is 1 or 2.
    static std::shared_ptr<AudioClip> Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples);

    // RIFF/WAVE with PCM data, 8 or 16 bits, mono or stereo.
    static std::shared_ptr<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string* error);
    // Ogg Vorbis, mono or stereo, decoded now: damaged audio data anywhere in
    // the stream refuses the file.
    static std::shared_ptr<AudioClip> FromOgg(std::span<const uint8_t> bytes, std::string* error);
    // Ogg Vorbis decoded when first needed: the header (format, length) is
    // checked now, the sound is decoded on the first data() or, while decoding
    // ahead is on, straight away on a worker thread. A music track takes about
    // 80 ms to decode, which a headless race never needs and a window should
    // not spend on the game thread. Damaged audio data found while decoding is
    // logged once and plays as silence (the length stays what the header says).
    static std::shared_ptr<AudioClip> FromOggDeferred(std::vector<uint8_t> bytes,
                                                      std::string* error);
    // Set by the audio system: on while a real sound output is open.
    static void SetDecodeAhead(bool on);
    // Chooses the decoder by the file's extension (".wav", or ".ogg" deferred).
    static std::shared_ptr<AudioClip> FromFile(const std::filesystem::path& path,
                                               std::string* error);
    // The asset loader: assets/audio/NAME.wav, else assets/audio/NAME.ogg.
    static std::shared_ptr<AudioClip> LoadAsset(std::string_view name, std::string* error);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    // Sample frames per second.
    int frequency() const { return frequency_; }
    // Length in sample frames (one value per channel).
    int samples() const { return frames_; }
    // Seconds.
    float length() const { return static_cast<float>(samples()) / static_cast<float>(frequency_); }
    // Decodes a deferred clip first (waiting for a worker that is at it).
    std::span<const int16_t> data() const;

private:
    struct Deferred;
    void FinishDecoding() const;

    std::string name_;
    int channels_ = 1;
    int frequency_ = 44100;
    int frames_ = 0;
    // Filled once; a deferred clip fills it on first use under its lock.
    mutable std::vector<int16_t> data_;
    std::shared_ptr<Deferred> deferred_;
};

}
