#pragma once

#include <memory>
#include <string>

#include "platform/math/Vector3.h"

namespace engine {

class AudioClip;

enum class VoiceState { Stopped, Playing, Paused };

// What a voice sounds like this frame, worked out by the audio system from its
// source and the listener. `position` is in listener space (+X right, +Y up,
// +Z ahead), used only for panning: distance attenuation is already in `gain`.
// A zero position plays the voice centred, without direction.
struct VoiceParams {
    float gain = 1.0f;
    float pitch = 1.0f;
    Vector3 position;
    bool loop = false;
};

// An output for sound: plays clips on voices. The OpenAL output and the null
// output implement the same contract, so the audio system above them behaves
// the same with and without a sound card.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual std::string name() const = 0;
    virtual bool isNull() const = 0;

    // A new, stopped voice for `clip` at offset 0; 0 when no voice is free.
    virtual int CreateVoice(const std::shared_ptr<const AudioClip>& clip) = 0;
    virtual void DestroyVoice(int voice) = 0;
    virtual void SetParams(int voice, const VoiceParams& params) = 0;
    // Plays from the current offset (the start after Stop).
    virtual void Play(int voice) = 0;
    virtual void Pause(int voice) = 0;
    // Stops and rewinds.
    virtual void Stop(int voice) = 0;
    virtual void SetTime(int voice, float seconds) = 0;
    virtual VoiceState State(int voice) const = 0;
    // Playback position, seconds; 0 when stopped.
    virtual float Time(int voice) const = 0;

    // The listener's gain: the master volume.
    virtual void SetMasterGain(float gain) = 0;
    // Called once a frame with the real time that passed, seconds. The null
    // output moves its voices on; a real output plays by itself.
    virtual void Advance(double seconds) = 0;
};

}
