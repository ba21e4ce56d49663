/*
 * Tests turning sound files into 16-bit samples and finding them by name, up to a scene whose
 * source plays one. WAV input is built in memory byte by byte, so a test can choose header fields
 * or damage the result, while Ogg input comes from files in the source tree. The loaders report
 * failure with a null clip and a reason in the error string. Decode-ahead and the assets path are
 * static settings that outlive a test, so the tests that change them put them back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/data/Assets.h"
#include "platform/data/SceneManager.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace engine {
namespace {

// WAV numbers are little-endian: 1000 is 0x03E8 and goes out as E8 03. Bits above the low 16 are
// dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v) {
    // The low half goes first, which keeps all four bytes in little-endian order.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Writes exactly four characters and no terminator, so a tag must be at least four long; "fmt "
// needs its trailing space.
void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

// A RIFF/WAVE file as a writer would make it, with an extra chunk of odd
// size before the data (readers must skip it and its pad byte).
std::vector<uint8_t> Wav(int channels, int rate, int bits, const std::vector<uint8_t>& data,
                         uint16_t format = 1) {
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // A placeholder: the size is known only once the chunks are written, and is filled in at the
    // end.
    Put32(out, 0);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    Put32(out, 16);
    Put16(out, format);
    Put16(out, static_cast<uint32_t>(channels));
    Put32(out, static_cast<uint32_t>(rate));
    // Bytes per second, then bytes per frame: 16-bit stereo at 22050 gives 88200 and 4.
    Put32(out, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(out, static_cast<uint32_t>(channels * bits / 8));
    Put16(out, static_cast<uint32_t>(bits));
    PutTag(out, "LIST");
    // The size says 3 although 4 bytes follow: RIFF pads a chunk to an even length and leaves the
    // pad byte out of the count.
    Put32(out, 3);
    for (uint8_t b : {'a', 'b', 'c', '\0'})
        out.push_back(b);
    PutTag(out, "data");
    Put32(out, static_cast<uint32_t>(data.size()));
    for (uint8_t b : data)
        out.push_back(b);
    // The RIFF size leaves out the 8 bytes of the tag and the size field itself. It goes over the
    // placeholder at bytes 4 to 7.
    uint32_t riff = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(riff >> (8 * i));
    return out;
}

TEST(AudioClipTest, ReadsSixteenBitStereoAndEightBitMonoWav) {
    std::string error;
    // Two stereo frames: (1000, -1000), (32767, -32768).
    std::vector<uint8_t> pcm16 = {0xE8, 0x03, 0x18, 0xFC, 0xFF, 0x7F, 0x00, 0x80};
    auto stereo = AudioClip::FromWav(Wav(2, 22050, 16, pcm16), &error);
    ASSERT_NE(stereo, nullptr) << error;
    EXPECT_EQ(stereo->channels(), 2);
    EXPECT_EQ(stereo->frequency(), 22050);
    // samples() counts frames, not single values: four values in two channels make 2.
    EXPECT_EQ(stereo->samples(), 2);
    EXPECT_EQ(std::vector<int16_t>(stereo->data().begin(), stereo->data().end()),
              (std::vector<int16_t>{1000, -1000, 32767, -32768}));
    EXPECT_FLOAT_EQ(stereo->length(), 2.0f / 22050.0f);

    // 8-bit samples are unsigned around 128.
    auto mono = AudioClip::FromWav(Wav(1, 8000, 8, {128, 255, 0, 129}), &error);
    ASSERT_NE(mono, nullptr) << error;
    EXPECT_EQ(mono->channels(), 1);
    EXPECT_EQ(mono->samples(), 4);
    // Each byte becomes (byte - 128) * 256, so 255 stops at 32512 while 0 reaches -32768.
    EXPECT_EQ(std::vector<int16_t>(mono->data().begin(), mono->data().end()),
              (std::vector<int16_t>{0, 127 * 256, -128 * 256, 256}));
}

TEST(AudioClipTest, RefusesDamagedAndUnsupportedWavWithAReason) {
    std::vector<uint8_t> pcm(8, 0);
    std::vector<uint8_t> truncated = Wav(1, 8000, 16, pcm);
    // Five of the eight data bytes remain while the chunk header still claims eight.
    truncated.resize(truncated.size() - 3);
    std::vector<uint8_t> noData = Wav(1, 8000, 16, {});
    // The data chunk is empty, so its tag and size are the last 8 bytes of the file.
    noData.resize(noData.size() - 8);  // drop the data chunk header
    // The reason is a piece of the message that the loader must give, so a file refused on other
    // grounds fails the test.
    const struct {
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {{'R', 'I', 'F', 'F'}, "no RIFF/WAVE header"},
        {Wav(1, 8000, 16, pcm, 3), "compressed data"},
        {Wav(1, 8000, 24, std::vector<uint8_t>(9, 0)), "24-bit"},
        {Wav(6, 8000, 16, std::vector<uint8_t>(12, 0)), "6 channels"},
        {Wav(1, 0, 16, pcm), "sample rate"},
        {truncated, "cut off"},
        {noData, "no data chunk"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_EQ(AudioClip::FromWav(c.bytes, &error), nullptr) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    EXPECT_EQ(AudioClip::FromOgg(std::vector<uint8_t>(100, 7), &error), nullptr);
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);
}

std::filesystem::path ShippedSound(const char* file) {
    return std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets/audio" / file;
}

std::vector<uint8_t> FileBytes(const std::filesystem::path& path) {
    // Binary mode and stream buffer iterators keep every byte, whitespace included. A file that
    // cannot be opened gives an empty vector.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A deferred clip knows its length from the header and, decoded on first use
// or ahead on a worker, holds exactly what the eager decoder gives.
TEST(AudioClipTest, DeferredOggDecodesToTheSameSoundEitherWay) {
    const std::vector<uint8_t> bytes = FileBytes(ShippedSound("test_tone.ogg"));
    std::string error;
    auto eager = AudioClip::FromOgg(bytes, &error);
    ASSERT_TRUE(eager) << error;
    for (bool ahead : {false, true}) {
        // The setting is switched back straight after the clip is made, before a failed assertion
        // can leave the test early.
        AudioClip::SetDecodeAhead(ahead);
        auto deferred = AudioClip::FromOggDeferred(bytes, &error);
        AudioClip::SetDecodeAhead(false);
        ASSERT_TRUE(deferred) << error;
        EXPECT_EQ(deferred->samples(), eager->samples()) << "ahead " << ahead;
        EXPECT_EQ(deferred->channels(), 1);
        const auto a = eager->data();
        const auto b = deferred->data();
        // With both end iterators given, a difference in length counts as unequal instead of
        // reading past the shorter range.
        EXPECT_TRUE(std::equal(a.begin(), a.end(), b.begin(), b.end())) << "ahead " << ahead;
    }
    // The header is still checked at once.
    EXPECT_EQ(AudioClip::FromOggDeferred(std::vector<uint8_t>(100, 7), &error), nullptr);
    EXPECT_NE(error.find("Ogg Vorbis"), std::string::npos);
}

// Audio data damaged past the header: the clip keeps the header's length, the
// lost part is silence and one warning names the clip.
TEST(AudioClipTest, DamagedDeferredOggPlaysSilenceWhereDataIsLost) {
    // A music track: long enough that a stretch of its middle pages can be
    // spoiled while the header and the last page stay whole.
    std::vector<uint8_t> bytes = FileBytes(ShippedSound("RaceMusic1.ogg"));
    // Overwrites the third quarter of the file, bytes 500 to 749 of 1000, with a repeatable
    // pattern.
    for (std::size_t i = bytes.size() / 2; i < bytes.size() * 3 / 4; ++i)
        bytes[i] = static_cast<uint8_t>(i * 31);
    std::string error;
    auto clip = AudioClip::FromFile(ShippedSound("RaceMusic1.ogg"), &error);
    ASSERT_TRUE(clip) << error;
    auto damaged = AudioClip::FromOggDeferred(bytes, &error);
    ASSERT_TRUE(damaged) << error;
    // Read before data() is called, so this is the length taken from the header; decoding must not
    // change it.
    const int frames = damaged->samples();
    EXPECT_EQ(frames, clip->samples());
    // The capture has to begin before the first data() call, since that is where the damage is met
    // and the warning logged.
    LogCapture log;
    const auto data = damaged->data();
    EXPECT_EQ(damaged->samples(), frames);
    EXPECT_EQ(static_cast<int>(data.size()), frames * damaged->channels());
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.ContainsSubstring("damaged audio data"));
    damaged->data();
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_EQ(data.back(), 0);
}

TEST(AudioClipTest, LoadsOggAndWavAssetsByName) {
    test::TestWorld world;
    std::string error;
    // A quarter second of 440 Hz at 22050 Hz, committed with the tests.
    auto ogg = Assets::Load<AudioClip>("test_tone", &error);
    ASSERT_NE(ogg, nullptr) << error;
    EXPECT_EQ(ogg->channels(), 1);
    EXPECT_EQ(ogg->frequency(), 22050);
    EXPECT_NEAR(ogg->length(), 0.25f, 0.01f);
    int peak = 0;
    for (int16_t s : ogg->data())
        peak = std::max(peak, std::abs(static_cast<int>(s)));
    EXPECT_GT(peak, 8000);  // a half-scale sine, not silence
    EXPECT_EQ(Assets::NameOf(ogg.get()), "test_tone");

    EXPECT_EQ(Assets::Load<AudioClip>("no_such_sound", &error), nullptr);
    EXPECT_NE(error.find("no sound \"no_such_sound\""), std::string::npos) << error;
    EXPECT_EQ(Assets::Load<AudioClip>("../config/layers", &error), nullptr);

    test::TempFolder folder;
    auto path = folder.path() / "beep.wav";
    auto bytes = Wav(1, 8000, 8, {128, 130});
    // The temporary stream is closed at the end of this statement, so the bytes are written out
    // before FromFile reads them.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    auto wav = AudioClip::FromFile(path, &error);
    ASSERT_NE(wav, nullptr) << error;
    EXPECT_EQ(wav->name(), "beep");
    EXPECT_EQ(AudioClip::FromFile(folder.path() / "beep.mp3", &error), nullptr);
}

}
}

namespace engine {
namespace {

TEST(AudioSceneTest, SourcesAndListenerComeFromSceneFilesWithClipsByName) {
    test::TestWorld world;
    world.engine().AddModule(std::make_unique<AudioSystem>(AudioBackend::Null));
    test::TempFolder assets;
    auto wav = Wav(1, 1000, 8, std::vector<uint8_t>(500, 128));  // half a second
    assets.Write("audio/engine.wav", std::string(wav.begin(), wav.end()));
    assets.Write("scenes/Garage.json", R"({"objects": [
        {"name": "Camera", "components": [{"type": "AudioListener"}]},
        {"name": "Bike", "transform": {"position": [0, 0, 3]}, "components": [
            {"type": "AudioSource", "fields": {"clip": "engine", "loop": true, "volume": 0.5,
                                               "pitch": 2, "spatialBlend": 1, "minDistance": 3}}]}
    ]})");
    assets.Write("scenes/Broken.json", R"({"objects": [
        {"name": "Bike", "components": [{"type": "AudioSource", "fields": {"clip": "missing"}}]}
    ]})");
    // From here names resolve in the temporary folder: "engine" finds audio/engine.wav and
    // "Garage" finds scenes/Garage.json.
    Application::SetAssetsPath(assets.path());
    std::string error;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Garage", &error)) << error;
    auto* source = GameObject::Find("Bike")->GetComponent<AudioSource>();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->clip.name(), "engine");
    // Plays on awake; at pitch 2 the half-second loop has come round after 0.3 s.
    world.StepFrames(15);
    EXPECT_TRUE(source->isPlaying());
    // 15 frames of 0.02 s make 0.3 s, which is 0.6 s of clip at pitch 2; less one pass of 0.5 s,
    // that leaves 0.1.
    EXPECT_NEAR(source->time(), 0.1f, 1e-3f);
    auto voices = AudioSystem::Get()->Voices();
    ASSERT_EQ(voices.size(), 1u);
    // The bike is 3 from the listener, equal to minDistance, so the gain is just the volume. The
    // position is a direction of unit length: (0, 0, 3) becomes (0, 0, 1).
    EXPECT_FLOAT_EQ(voices[0].params.gain, 0.5f);            // within minDistance of the listener
    EXPECT_EQ(voices[0].params.position, Vector3(0, 0, 1));  // straight ahead

    // The authored names, in the order the component declares them.
    std::vector<std::string> names;
    for (const auto& f : *ComponentRegistry::Find("AudioSource")->fields)
        names.push_back(f.name);
    EXPECT_EQ(names,
              (std::vector<std::string>{"clip", "playOnAwake", "loop", "mute", "volume", "pitch",
                                        "spatialBlend", "minDistance", "maxDistance"}));
    EXPECT_NE(ComponentRegistry::Find("AudioListener"), nullptr);

    // A clip that cannot be found fails the whole scene load, and the message carries its name.
    EXPECT_FALSE(SceneManager::LoadSceneNow("Broken", &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    // Points later tests in this process back at the real assets, since the temporary folder does
    // not outlive this test.
    Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
}

}
}
