/*
 * Turns play, stop and pause requests into voices of the audio system. OnEnable registers the
 * source, which sets playback_.system; without it Play, Pause and PlayOneShot return early, while
 * SetTime still stores a start time for the next Play. playback_ is shared by both sides: the
 * system clears mainVoice when that voice ends, and reads userPaused to decide whether voices
 * wait.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace engine {

AudioSource::~AudioSource() {
    if (playback_.system) playback_.system->RemoveSource(this);
}

void AudioSource::OnEnable() {
    if (AudioSystem* system = AudioSystem::Get()) system->AddSource(this);
    // Must follow the registration, as Play does nothing while playback_.system is null.
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
    if (playback_.system) playback_.system->RemoveSource(this);
    playback_.userPaused = false;
}

void AudioSource::OnDestroy() {
    if (playback_.system) playback_.system->RemoveSource(this);
}

void AudioSource::Play() {
    AudioSystem* system = playback_.system;
    if (!system) return;
    if (playback_.mainVoice) system->EndVoice(playback_.mainVoice);
    playback_.userPaused = false;
    // Play also lifts an earlier Pause, so one-shots that were held by it go on from here.
    system->RefreshVoices(this);
    // StartVoice gives 0 for a missing or empty clip or when no voice is free, which leaves the
    // source silent. The start time is used up either way, so the next Play begins at 0.
    playback_.mainVoice = system->StartVoice(this, clip.shared(), 1.0f, false, playback_.startTime);
    playback_.startTime = 0.0f;
}

void AudioSource::Stop() {
    if (playback_.system) playback_.system->EndVoices(this);
    playback_.userPaused = false;
    playback_.startTime = 0.0f;
}

void AudioSource::Pause() {
    if (!playback_.system) return;
    playback_.userPaused = true;
    playback_.system->RefreshVoices(this);
}

void AudioSource::UnPause() {
    if (!playback_.system) return;
    playback_.userPaused = false;
    playback_.system->RefreshVoices(this);
}

void AudioSource::PlayOneShot(AssetRef<AudioClip> oneShot, float volumeScale) {
    if (!playback_.system || !oneShot) return;
    playback_.system->StartVoice(this, oneShot.shared(), std::max(volumeScale, 0.0f), true, 0.0f);
}

bool AudioSource::isPlaying() const {
    return playback_.system && playback_.mainVoice && !playback_.userPaused &&
           playback_.system->StateOf(playback_.mainVoice) != VoiceState::Stopped;
}

float AudioSource::time() const {
    if (playback_.system && playback_.mainVoice)
        return playback_.system->device_->Time(playback_.mainVoice);
    return playback_.startTime;
}

void AudioSource::SetTime(float seconds) {
    seconds = std::max(seconds, 0.0f);
    if (playback_.system && playback_.mainVoice)
        playback_.system->device_->SetTime(playback_.mainVoice, seconds);
    else
        playback_.startTime = seconds;
}

AudioSource* AudioSource::PlayClipAtPoint(AssetRef<AudioClip> clip, const Vector3& position,
                                          float volume) {
    if (!clip) return nullptr;
    GameObject* go = GameObject::Create("One shot audio");
    go->transform()->SetPosition(position);
    auto* source = go->AddComponent<AudioSource>();
    source->clip = std::move(clip);
    source->spatialBlend = 1.0f;
    source->volume = std::clamp(volume, 0.0f, 1.0f);
    // The clip is set after AddComponent, so an OnEnable run inside that call would find none and
    // start nothing; this call starts the sound.
    source->Play();
    // Removed by the audio system once nothing of it sounds any more.
    source->playback_.destroyWhenDone = true;
    return source;
}

}
