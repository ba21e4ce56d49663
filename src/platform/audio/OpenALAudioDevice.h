#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/audio/AudioDevice.h"

namespace engine {

// Sound through OpenAL Soft: one OpenAL source per voice, one buffer per clip
// (kept while the clip lives). The audio system does the distance attenuation
// and the 2D/3D blend itself, so OpenAL's distance model is off and each voice
// is placed relative to the listener only for panning.
class OpenALAudioDevice : public AudioDevice {
public:
    // The output device of that name (empty: the default one), or null with the reason.
    static std::unique_ptr<OpenALAudioDevice> Open(const std::string& deviceName,
                                                   std::string* error);
    ~OpenALAudioDevice() override;

    std::string name() const override { return deviceName_; }
    bool isNull() const override { return false; }
    int CreateVoice(const std::shared_ptr<const AudioClip>& clip) override;
    void DestroyVoice(int voice) override;
    void SetParams(int voice, const VoiceParams& params) override;
    void Play(int voice) override;
    void Pause(int voice) override;
    void Stop(int voice) override;
    void SetTime(int voice, float seconds) override;
    VoiceState State(int voice) const override;
    float Time(int voice) const override;
    void SetMasterGain(float gain) override;
    void Advance(double seconds) override;

private:
    OpenALAudioDevice() = default;
    unsigned BufferFor(const std::shared_ptr<const AudioClip>& clip);
    unsigned SourceOf(int voice) const;

    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        unsigned id = 0;
    };
    void* device_ = nullptr;   // ALCdevice
    void* context_ = nullptr;  // ALCcontext
    std::string deviceName_;
    std::unordered_map<const AudioClip*, Buffer> buffers_;
    struct Source {
        unsigned id = 0;
        float length = 0.0f;  // of its clip, seconds
    };
    std::unordered_map<int, Source> sources_;
    int nextId_ = 1;
};

}
