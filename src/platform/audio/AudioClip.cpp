#include "platform/audio/AudioClip.h"

#include <stb_vorbis.h>

#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"

namespace engine {

namespace {

// Longest clip we accept, in seconds: keeps a damaged header from asking for
// gigabytes (a menu music track is a few minutes).
constexpr double kMaxClipSeconds = 30.0 * 60.0;
constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 192000;

uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

bool CheckFormat(int channels, int frequency, std::size_t frames, std::string* error) {
    if (channels != 1 && channels != 2)
        return Fail(error, "has " + std::to_string(channels) +
                               " channels; only mono and stereo are supported");
    if (frequency < kMinFrequency || frequency > kMaxFrequency)
        return Fail(error,
                    "has an unsupported sample rate of " + std::to_string(frequency) + " Hz");
    if (static_cast<double>(frames) / frequency > kMaxClipSeconds)
        return Fail(error, "is longer than 30 minutes");
    return true;
}

}

std::shared_ptr<AudioClip> AudioClip::Create(std::string name, int channels, int frequency,
                                             std::vector<int16_t> samples) {
    assert((channels == 1 || channels == 2) && frequency > 0);
    assert(samples.size() % static_cast<std::size_t>(channels) == 0);
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    clip->data_ = std::move(samples);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string* error) {
    std::string why;
    auto fail = [&](std::string message) -> std::shared_ptr<AudioClip> {
        Fail(error, "not a usable WAV file: " + message);
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("no RIFF/WAVE header");

    bool haveFormat = false;
    int channels = 0, frequency = 0, bits = 0;
    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        std::size_t bodyStart = pos + 8;
        std::size_t available = bytes.size() - bodyStart;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || size > available) return fail("format chunk is damaged");
            const uint8_t* f = chunk + 8;
            uint16_t tag = ReadU16(f);
            channels = ReadU16(f + 2);
            frequency = static_cast<int>(ReadU32(f + 4));
            uint16_t blockAlign = ReadU16(f + 12);
            bits = ReadU16(f + 14);
            // 0xFFFE (extensible) carries the real format in its sub-format GUID,
            // whose first two bytes are the plain format tag.
            if (tag == 0xFFFE && size >= 26) tag = ReadU16(f + 24);
            if (tag != 1) return fail("compressed data (format " + std::to_string(tag) + ")");
            if (bits != 8 && bits != 16)
                return fail(std::to_string(bits) +
                            "-bit samples; only 8 and 16 bits are supported");
            if (!CheckFormat(channels, frequency, 0, &why)) return fail(why);
            if (blockAlign != channels * bits / 8) return fail("block alignment does not match");
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) return fail("data chunk before the format chunk");
            std::size_t dataSize = size;
            if (dataSize > available) {
                // Writers that stream leave the size unset; anything else is a cut-off file.
                if (size != 0xFFFFFFFFu && size != 0) return fail("data chunk is cut off");
                dataSize = available;
            }
            int frameBytes = channels * bits / 8;
            std::size_t frames = dataSize / static_cast<std::size_t>(frameBytes);
            if (!CheckFormat(channels, frequency, frames, &why)) return fail(why);
            std::vector<int16_t> samples(frames * static_cast<std::size_t>(channels));
            const uint8_t* d = bytes.data() + bodyStart;
            if (bits == 16) {
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<int16_t>(ReadU16(d + 2 * i));
            } else {
                // 8-bit WAV data is unsigned, centred on 128.
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<int16_t>((static_cast<int>(d[i]) - 128) * 256);
            }
            return Create("", channels, frequency, std::move(samples));
        }
        if (size > available) break;
        // Chunks are padded to an even size.
        pos = bodyStart + size + (size & 1u);
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, std::string* error) {
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        Fail(error, "not a usable Ogg Vorbis file: too large");
        return nullptr;
    }
    int channels = 0, frequency = 0;
    short* output = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                          &frequency, &output);
    if (frames < 0 || !output) {
        std::free(output);
        Fail(error, "not a usable Ogg Vorbis file: it cannot be decoded");
        return nullptr;
    }
    std::string why;
    if (!CheckFormat(channels, frequency, static_cast<std::size_t>(frames), &why)) {
        std::free(output);
        Fail(error, "not a usable Ogg Vorbis file: " + why);
        return nullptr;
    }
    std::vector<int16_t> samples(output, output + static_cast<std::size_t>(frames) * channels);
    std::free(output);
    return Create("", channels, frequency, std::move(samples));
}

std::shared_ptr<AudioClip> AudioClip::FromFile(const std::filesystem::path& path,
                                               std::string* error) {
    std::string why;
    auto text = ReadWholeFile(path, &why);
    if (!text) {
        Fail(error, path.string() + ": " + why);
        return nullptr;
    }
    std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text->data()), text->size());
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::shared_ptr<AudioClip> clip;
    if (ext == ".wav")
        clip = FromWav(bytes, &why);
    else if (ext == ".ogg")
        clip = FromOgg(bytes, &why);
    else
        why = "unknown sound file type \"" + ext + "\" (expected .wav or .ogg)";
    if (!clip) {
        Fail(error, path.string() + ": " + why);
        return nullptr;
    }
    clip->name_ = path.stem().string();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(std::string_view name, std::string* error) {
    // Asset names are plain names or sub-folder paths inside assets/audio.
    if (name.empty() || name.find("..") != std::string_view::npos || name.front() == '/') {
        std::string message = "\"";
        message.append(name).append("\" is not a valid sound name");
        Fail(error, std::move(message));
        return nullptr;
    }
    auto folder = Application::assetsPath() / "audio";
    for (const char* ext : {".wav", ".ogg"}) {
        auto path = folder / (std::string(name) + ext);
        if (std::filesystem::exists(path)) {
            auto clip = FromFile(path, error);
            if (clip) clip->name_ = std::string(name);
            return clip;
        }
    }
    Fail(error, "no sound \"" + std::string(name) + "\" (looked for " +
                    (folder / (std::string(name) + ".wav")).string() + " and .ogg)");
    return nullptr;
}

}
