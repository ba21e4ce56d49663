/*
 * Builds clips of interleaved 16-bit samples from WAV and Ogg Vorbis data. LoadAsset finds a path
 * for FromFile, which picks the decoder by extension. WAV samples are converted at once; an .ogg
 * file has its header checked and its audio decoded later, by the first call of data() or by a
 * worker started when the clip is made. Either way channels, rate and frame count are set as soon
 * as the clip exists. Refused input gives a null clip and a reason in `error`.
 */
#include "platform/audio/AudioClip.h"

// Only ov_open_callbacks is used; the header's stdio callback tables would be unused.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <mutex>

#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Debug.h"

namespace engine {

namespace {

// Longest clip we accept, in seconds: keeps a damaged header from asking for
// gigabytes (a menu music track is a few minutes).
constexpr double kMaxClipSeconds = 30.0 * 60.0;
constexpr int kMinFrequency = 1000;
constexpr int kMaxFrequency = 192000;

// Builds the little-endian value byte by byte, so `p` needs no alignment and the host's byte order
// doesn't matter.
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Returns false so that a check can report and return in one statement; a null `error` drops the
// message.
bool Fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

// The rate is checked before it is used as a divisor. At 48000 Hz the length limit comes to
// 86,400,000 frames.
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
    // Preconditions for callers, not input checks: asserts vanish in builds with NDEBUG, so the
    // loaders run CheckFormat first.
    assert((channels == 1 || channels == 2) && frequency > 0);
    assert(samples.size() % static_cast<std::size_t>(channels) == 0);
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->channels_ = channels;
    clip->frequency_ = frequency;
    // A frame is one sample per channel: 88200 stereo samples make 44100 frames.
    clip->frames_ = static_cast<int>(samples.size() / static_cast<std::size_t>(channels));
    clip->data_ = std::move(samples);
    return clip;
}

// On a deferred clip the first call may block while the sound is decoded. The span views the
// clip's own storage, so it must not outlive the clip.
std::span<const int16_t> AudioClip::data() const {
    if (deferred_) FinishDecoding();
    return data_;
}

std::shared_ptr<AudioClip> AudioClip::FromWav(std::span<const uint8_t> bytes, std::string* error) {
    std::string why;
    auto fail = [&](std::string message) -> std::shared_ptr<AudioClip> {
        Fail(error, "not a usable WAV file: " + message);
        return nullptr;
    };
    // The RIFF size field at bytes 4 to 7 is ignored; the chunk walk below goes by the real length
    // of the data.
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("no RIFF/WAVE header");

    bool haveFormat = false;
    int channels = 0, frequency = 0, bits = 0;
    std::size_t pos = 12;
    // Each chunk has an 8-byte header, a four-letter name and a body size. The condition
    // guarantees a full header, so `available` can't wrap below zero.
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
            // A rate too large for int turns negative here and is refused by CheckFormat.
            frequency = static_cast<int>(ReadU32(f + 4));
            uint16_t blockAlign = ReadU16(f + 12);
            bits = ReadU16(f + 14);
            // 0xFFFE (extensible) carries the real format in its sub-format GUID,
            // whose first two bytes are the plain format tag.
            if (tag == 0xFFFE && size >= 26) tag = ReadU16(f + 24);
            // Tag 1 is plain PCM.
            if (tag != 1) return fail("compressed data (format " + std::to_string(tag) + ")");
            if (bits != 8 && bits != 16)
                return fail(std::to_string(bits) +
                            "-bit samples; only 8 and 16 bits are supported");
            // The length is not known yet, so zero frames are passed and the check is repeated at
            // the data chunk.
            if (!CheckFormat(channels, frequency, 0, &why)) return fail(why);
            // Stereo 16-bit data must declare 2 * 16 / 8 = 4 bytes per frame, the step the data
            // chunk is divided by.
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
            // The division drops an incomplete frame at the end: 10 bytes of 4-byte frames give 2
            // frames.
            std::size_t frames = dataSize / static_cast<std::size_t>(frameBytes);
            if (!CheckFormat(channels, frequency, frames, &why)) return fail(why);
            std::vector<int16_t> samples(frames * static_cast<std::size_t>(channels));
            const uint8_t* d = bytes.data() + bodyStart;
            // 8-bit samples are stretched to the 16-bit range: 0 becomes -32768, 128 becomes 0 and
            // 255 becomes 32512.
            if (bits == 16) {
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<int16_t>(ReadU16(d + 2 * i));
            } else {
                // 8-bit WAV data is unsigned, centred on 128.
                for (std::size_t i = 0; i < samples.size(); ++i)
                    samples[i] = static_cast<int16_t>((static_cast<int>(d[i]) - 128) * 256);
            }
            // The first data chunk settles the result; chunks after it are not read.
            return Create("", channels, frequency, std::move(samples));
        }
        // A chunk of another kind that runs past the end stops the walk, and the message below
        // tells which chunk was never reached.
        if (size > available) break;
        // Chunks are padded to an even size.
        pos = bodyStart + size + (size & 1u);
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

namespace {

// libvorbisfile reads through these from the bytes in memory.
struct MemoryReader {
    // A view, so the bytes must stay alive and in place while the stream is open.
    std::span<const uint8_t> bytes;
    // Stays within 0 and bytes.size(), which both callbacks rely on when they subtract or seek.
    std::size_t at = 0;
};

// Follows fread: copies whole items and returns their number, fewer near the end and zero once
// nothing is left.
size_t ReadMemory(void* out, size_t size, size_t count, void* source) {
    auto* r = static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    std::size_t items = std::min(count, (r->bytes.size() - r->at) / size);
    std::memcpy(out, r->bytes.data() + r->at, items * size);
    r->at += items * size;
    return items;
}

// Follows fseek: a target outside the data returns -1 and leaves the position alone. The position
// just past the last byte is allowed, as seeking to the end is how a stream's length is found.
int SeekMemory(void* source, ogg_int64_t offset, int whence) {
    auto* r = static_cast<MemoryReader*>(source);
    ogg_int64_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r->at)
                                            : static_cast<ogg_int64_t>(r->bytes.size());
    ogg_int64_t to = base + offset;
    if (to < 0 || to > static_cast<ogg_int64_t>(r->bytes.size())) return -1;
    r->at = static_cast<std::size_t>(to);
    return 0;
}

long TellMemory(void* source) {
    return static_cast<long>(static_cast<MemoryReader*>(source)->at);
}

// The stream's format, checked before anything is decoded.
struct OggFormat {
    int channels = 1;
    int frequency = 0;
    std::size_t frames = 0;
};

// Opens the stream in `bytes` and checks its format. On success `file` is open
// and the caller clears it.
bool OpenOgg(MemoryReader& reader, OggVorbis_File& file, OggFormat& format, std::string* error) {
    // There is no close callback because the bytes belong to the caller; ov_clear frees just the
    // decoder's own state.
    ov_callbacks callbacks{ReadMemory, SeekMemory, nullptr, TellMemory};
    if (ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) != 0)
        return Fail(error, "not a usable Ogg Vorbis file: it cannot be decoded");
    const vorbis_info* info = ov_info(&file, -1);
    // -1 asks for the whole stream. A negative total is an error code and must be caught before
    // the cast to size_t, which would make it a huge count.
    const ogg_int64_t total = ov_pcm_total(&file, -1);
    std::string why;
    if (!info || total < 0 ||
        !CheckFormat(info->channels, static_cast<int>(info->rate), static_cast<std::size_t>(total),
                     &why)) {
        ov_clear(&file);
        // `why` is empty when the stream information or the total was missing, as CheckFormat was
        // not reached then.
        return Fail(error, "not a usable Ogg Vorbis file: " + (why.empty() ? "no stream" : why));
    }
    format = {info->channels, static_cast<int>(info->rate), static_cast<std::size_t>(total)};
    return true;
}

// The decoded sound: at most the header's frames, whole frames only.
struct OggSound {
    OggFormat format;
    std::vector<int16_t> samples;
    bool opened = false;
    // Set on a decoding error or a refused header, but not when the stream just ends early; that
    // shows in the sample count.
    bool damaged = false;
};

// Decodes the stream in `bytes`; `opened` false (and `error` set) when its
// header is refused.
OggSound DecodeOgg(std::span<const uint8_t> bytes, std::string* error = nullptr) {
    OggSound sound;
    MemoryReader reader{bytes};
    OggVorbis_File file;
    OggFormat& format = sound.format;
    if (!OpenOgg(reader, file, format, error)) {
        sound.damaged = true;
        return sound;
    }
    sound.opened = true;
    const auto channels = static_cast<std::size_t>(format.channels);
    // The header decides the size, which CheckFormat has already bounded.
    sound.samples.resize(format.frames * channels);
    std::size_t filled = 0;
    const std::size_t wanted = sound.samples.size() * sizeof(int16_t);
    int section = 0;
    while (filled < wanted) {
        // Asks for signed 16-bit little-endian samples, which fit int16_t directly on a
        // little-endian host. The request never exceeds the room left in the buffer, and ov_read
        // may return less, hence the loop.
        long got = ov_read(&file, reinterpret_cast<char*>(sound.samples.data()) + filled,
                           static_cast<int>(std::min<std::size_t>(wanted - filled, 65536)), 0, 2, 1,
                           &section);
        if (got == OV_HOLE) continue;  // a gap in the stream: skip it
        if (got < 0) {
            sound.damaged = true;
            break;
        }
        if (got == 0) break;
        filled += static_cast<std::size_t>(got);
    }
    ov_clear(&file);
    // Cuts the buffer to the whole frames received: 15 bytes of stereo hold 7 samples, of which 6
    // are kept.
    sound.samples.resize(filled / sizeof(int16_t) / channels * channels);
    return sound;
}

// Shared by the whole process and read once per deferred clip, so a change affects clips made
// afterwards.
std::atomic<bool> decodeAhead{false};

}

// The encoded bytes of a deferred clip until they are decoded.
struct AudioClip::Deferred {
    // Held during decoding, so that one thread does the work and others asking for the same clip
    // wait.
    std::mutex mutex;
    // Set after data_ is filled and never cleared; from then on readers skip the mutex.
    std::atomic<bool> done{false};
    // Null when a worker has the bytes, and again after decoding.
    std::shared_ptr<const std::vector<uint8_t>> encoded;
    // Valid when a worker decodes ahead.
    std::future<OggSound> ahead;
};

// Decodes everything before returning and refuses damaged audio, unlike the deferred way, which
// pads it with silence.
std::shared_ptr<AudioClip> AudioClip::FromOgg(std::span<const uint8_t> bytes, std::string* error) {
    OggSound sound = DecodeOgg(bytes, error);
    if (!sound.opened) return nullptr;
    if (sound.damaged) {
        Fail(error, "not a usable Ogg Vorbis file: damaged audio data");
        return nullptr;
    }
    return Create("", sound.format.channels, sound.format.frequency, std::move(sound.samples));
}

std::shared_ptr<AudioClip> AudioClip::FromOggDeferred(std::vector<uint8_t> bytes,
                                                      std::string* error) {
    MemoryReader reader{bytes};
    OggVorbis_File file;
    OggFormat format;
    if (!OpenOgg(reader, file, format, error)) return nullptr;
    // Closed before `bytes` is moved away, since the reader views that vector.
    ov_clear(&file);
    auto clip = std::make_shared<AudioClip>();
    clip->channels_ = format.channels;
    clip->frequency_ = format.frequency;
    // Fits an int: 30 minutes at the highest rate accepted, 192000 Hz, are 345,600,000 frames.
    clip->frames_ = static_cast<int>(format.frames);
    clip->deferred_ = std::make_shared<Deferred>();
    // Shared ownership lets the worker keep the bytes alive by itself; it touches nothing of the
    // clip.
    auto encoded = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
    // A future from std::async waits in its destructor, so dropping the clip before its worker has
    // finished blocks until it has.
    if (decodeAhead.load())
        clip->deferred_->ahead =
            std::async(std::launch::async, [encoded] { return DecodeOgg(*encoded); });
    else
        clip->deferred_->encoded = std::move(encoded);
    return clip;
}

void AudioClip::SetDecodeAhead(bool on) {
    decodeAhead.store(on);
}

void AudioClip::FinishDecoding() const {
    Deferred& d = *deferred_;
    // Acquire pairs with the release store at the end, so a thread that sees `done` also sees the
    // finished data_.
    if (d.done.load(std::memory_order_acquire)) return;
    std::lock_guard lock(d.mutex);
    // Another thread may have finished the decoding while this one waited for the lock.
    if (d.done.load(std::memory_order_relaxed)) return;
    // get() waits for a worker still decoding and hands its result over once. Without a worker the
    // decoding happens here, on the calling thread.
    OggSound sound = d.ahead.valid() ? d.ahead.get() : DecodeOgg(*d.encoded);
    // The encoded bytes have served their purpose, so their memory is released.
    d.encoded.reset();
    const std::size_t wanted = static_cast<std::size_t>(frames_) * channels_;
    if (sound.damaged || sound.samples.size() < wanted) {
        // Whole frames over the rate: 44100 stereo samples at 44100 Hz are 22050 frames, or 0.5 s.
        const double playable = static_cast<double>(sound.samples.size() / channels_) / frequency_;
        Debug::LogWarning("sound \"" + name_ + "\": damaged audio data after " +
                          std::to_string(playable) + " s; the rest plays as silence");
    }
    // Exactly the header's length, so samples() never changes under a player.
    sound.samples.resize(wanted, 0);
    data_ = std::move(sound.samples);
    // Must stay last: a thread that saw the flag earlier would read data_ without the lock while
    // it is still being replaced.
    d.done.store(true, std::memory_order_release);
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
    // Lower-cased below, so "THEME.OGG" is accepted too.
    std::string ext = path.extension().string();
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::shared_ptr<AudioClip> clip;
    if (ext == ".wav")
        clip = FromWav(bytes, &why);
    else if (ext == ".ogg")
        clip = FromOggDeferred(std::vector<uint8_t>(bytes.begin(), bytes.end()), &why);
    else
        why = "unknown sound file type \"" + ext + "\" (expected .wav or .ogg)";
    if (!clip) {
        Fail(error, path.string() + ": " + why);
        return nullptr;
    }
    // The folder and extension are dropped: "music/theme.ogg" gives "theme".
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
    // The .wav is tried first and wins when both exist. If it fails to load, its error is returned
    // and the .ogg is not tried.
    for (const char* ext : {".wav", ".ogg"}) {
        auto path = folder / (std::string(name) + ext);
        if (std::filesystem::exists(path)) {
            auto clip = FromFile(path, error);
            // Replaces the stem with the full asset name, so "ui/click" keeps its sub-folder.
            if (clip) clip->name_ = std::string(name);
            return clip;
        }
    }
    Fail(error, "no sound \"" + std::string(name) + "\" (looked for " +
                    (folder / (std::string(name) + ".wav")).string() + " and .ogg)");
    return nullptr;
}

}
