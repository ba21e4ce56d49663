/*
 * Keeps a table of silent voices whose playback positions move purely by the seconds passed to
 * Advance, without a clock or sound hardware. CreateVoice hands out an id, the control methods
 * change what is stored under it, and Advance turns elapsed time into sample frames for playing
 * voices. An unknown id is ignored by the setters and reads back as stopped, time zero or null
 * parameters.
 */
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioClip.h"

namespace engine {

int NullAudioDevice::CreateVoice(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || static_cast<int>(voices_.size()) >= kMaxVoices) return 0;
    // Ids start at 1 and count up, which leaves 0 free to mean failure.
    int id = nextId_++;
    voices_[id].clip = clip;
    return id;
}

void NullAudioDevice::DestroyVoice(int voice) {
    voices_.erase(voice);
}

void NullAudioDevice::SetParams(int voice, const VoiceParams& params) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.params = params;
}

void NullAudioDevice::Play(int voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) it->second.state = VoiceState::Playing;
}

void NullAudioDevice::Pause(int voice) {
    auto it = voices_.find(voice);
    if (it != voices_.end() && it->second.state == VoiceState::Playing)
        it->second.state = VoiceState::Paused;
}

void NullAudioDevice::Stop(int voice) {
    if (auto it = voices_.find(voice); it != voices_.end()) {
        it->second.state = VoiceState::Stopped;
        it->second.frame = 0.0;
    }
}

void NullAudioDevice::SetTime(int voice, float seconds) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    const AudioClip& clip = *it->second.clip;
    // Seeking past the end holds the last frame: 2 s into a clip of 44100 samples at 44100 Hz
    // gives frame 44099.
    double frame = std::max(0.0, static_cast<double>(seconds) * clip.frequency());
    it->second.frame = std::min(frame, static_cast<double>(std::max(clip.samples() - 1, 0)));
}

VoiceState NullAudioDevice::State(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? VoiceState::Stopped : it->second.state;
}

float NullAudioDevice::Time(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end() || it->second.state == VoiceState::Stopped) return 0.0f;
    return static_cast<float>(it->second.frame / it->second.clip->frequency());
}

void NullAudioDevice::Advance(double seconds) {
    if (seconds <= 0.0) return;
    for (auto& [id, v] : voices_) {
        if (v.state != VoiceState::Playing) continue;
        double frames = static_cast<double>(v.clip->samples());
        if (frames <= 0.0) {
            v.state = VoiceState::Stopped;
            continue;
        }
        v.frame += seconds * v.params.pitch * v.clip->frequency();
        if (v.frame < frames) continue;
        if (v.params.loop) {
            // Keeps the overshoot so that loops stay in time: in a 1000-frame clip, position 2300
            // becomes 300.
            v.frame = std::fmod(v.frame, frames);
        } else {
            v.state = VoiceState::Stopped;
            v.frame = 0.0;
        }
    }
}

const VoiceParams* NullAudioDevice::Params(int voice) const {
    auto it = voices_.find(voice);
    return it == voices_.end() ? nullptr : &it->second.params;
}

}
