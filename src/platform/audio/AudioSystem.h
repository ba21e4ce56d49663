#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/core/EngineModule.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioSource;

enum class AudioBackend {
    // The sound card through OpenAL; the null output when none can be opened.
    OpenAL,
    // No sound, playback followed by time (tests, headless races).
    Null,
};

// The game's sound: owns the output, the voices of every audio source and the
// listener. Each frame (after LateUpdate) it places the listener on its object,
// recomputes every voice's gain, pitch and direction from its source, moves the
// null output on by the frame's real time, and ends finished voices.
class AudioSystem : public EngineModule {
public:
    // OpenAL falls back to the null output with one log line.
    // `deviceName` picks an OpenAL output by name; empty for the default one.
    explicit AudioSystem(AudioBackend backend = AudioBackend::OpenAL,
                         const std::string& deviceName = {});
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The current engine's audio system. One made on first use plays to the
    // null output: the game adds its own at start-up with the sound card.
    static AudioSystem* Get();

    bool isNullOutput() const { return device_->isNull(); }
    std::string outputName() const { return device_->name(); }

    void Render() override;

    // What is sounding now, for diagnostics and tests.
    struct VoiceInfo {
        const AudioSource* source = nullptr;
        const AudioClip* clip = nullptr;
        bool oneShot = false;
        VoiceState state = VoiceState::Stopped;
        float time = 0.0f;   // seconds into the clip
        VoiceParams params;  // as last sent to the output
    };
    std::vector<VoiceInfo> Voices() const;
    const AudioListener* activeListener() const;
    // The master volume as last given to the output.
    float masterGain() const { return masterGain_; }
    // The listener's place this frame.
    Vector3 listenerPosition() const { return listenerPosition_; }

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice {
        int id = 0;  // the output's voice
        AudioSource* source = nullptr;
        std::shared_ptr<AudioClip> clip;
        float volumeScale = 1.0f;
        bool oneShot = false;
        VoiceParams params;
    };

    void AddSource(AudioSource* source);
    void RemoveSource(AudioSource* source);
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);

    // Starts a voice for `source`; 0 when none is free (logged once).
    int StartVoice(AudioSource* source, std::shared_ptr<AudioClip> clip, float volumeScale,
                   bool oneShot, float startTime);
    void EndVoice(int id);
    void EndVoices(AudioSource* source);
    // Holds or resumes the voices of `source` (all voices when null) after a
    // change of its pause or the listener's.
    void RefreshVoices(const AudioSource* source);
    Voice* FindVoice(int id);
    const Voice* FindVoice(int id) const;
    VoiceParams ParamsFor(const Voice& voice) const;
    void UpdateListener();
    VoiceState StateOf(int id) const;

    std::unique_ptr<AudioDevice> device_;
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    std::vector<Voice> voices_;
    Vector3 listenerPosition_;
    Quaternion listenerRotation_ = Quaternion::identity;
    bool listenerPaused_ = false;
    bool loggedNoVoices_ = false;
    float masterGain_ = 1.0f;
};

}
