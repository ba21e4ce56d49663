#pragma once

#include <unordered_map>

#include "platform/audio/AudioDevice.h"

namespace engine {

// The output when there is no sound card, and for tests and headless races:
// plays nothing, but moves every voice on by the time the engine feeds it, so
// playback positions, looping, pitch and the end of a clip behave as on a
// real output, exactly and repeatably.
class NullAudioDevice : public AudioDevice {
public:
    // Voices at once, as many as a typical OpenAL output offers.
    static constexpr int kMaxVoices = 256;

    std::string name() const override { return "null"; }
    bool isNull() const override { return true; }
    int CreateVoice(const std::shared_ptr<const AudioClip>& clip) override;
    void DestroyVoice(int voice) override;
    void SetParams(int voice, const VoiceParams& params) override;
    void Play(int voice) override;
    void Pause(int voice) override;
    void Stop(int voice) override;
    void SetTime(int voice, float seconds) override;
    VoiceState State(int voice) const override;
    float Time(int voice) const override;
    void SetMasterGain(float gain) override { masterGain_ = gain; }
    void Advance(double seconds) override;

    float masterGain() const { return masterGain_; }
    const VoiceParams* Params(int voice) const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        VoiceState state = VoiceState::Stopped;
        double frame = 0.0;  // playback position in sample frames
    };
    std::unordered_map<int, Voice> voices_;
    int nextId_ = 1;
    float masterGain_ = 1.0f;
};

}
