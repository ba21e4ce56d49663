/*
 * Plays the race scene's sounds through two main emitters: `audioSource` for short sounds and
 * `bgmAudio`, which StartMusic creates, for the playlist. Awake publishes the instance and applies
 * the saved master volume; Start begins the music only in the immediate mode, otherwise it waits
 * for a StartMusic call. From then on Update watches the music emitter and picks the next track
 * whenever it has stopped.
 */
#include "career/SoundManager.h"

#include "platform/audio/AudioListener.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/PlayerPrefs.h"
#include "race/PreferenceKeys.h"

namespace Vantor {

void SoundManager::Awake() {
    instance = this;
    if (!audioSource) audioSource = GetComponent<engine::AudioSource>();
    SetVolume();
}

void SoundManager::Start() {
    if (_musicStart == MusicStart::Immediate) StartMusic();
}

// Clears `instance` only if it still points here, so a manager that woke later and took over stays
// published.
void SoundManager::OnDestroy() {
    if (instance == this) instance = nullptr;
}

void SoundManager::SetVolume() {
    const auto& key = leanline::PreferenceKeys::MasterVolume;
    engine::AudioListener::SetVolume(
        engine::PlayerPrefs::TryGetFloat(key.name).value_or(key.absent));
}

void SoundManager::SetListenerVolume(float volume) {
    engine::AudioListener::SetVolume(volume);
}

void SoundManager::StartMusic() {
    // An existing emitter means the music has already started, so a second call does not layer
    // another playlist over it.
    if (backgroundMusic.empty() || bgmAudio) return;
    engine::GameObject* go = engine::World::current()->CreateGameObject("Background Music");
    engine::AudioSource* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    // A single track loops by itself and Update leaves it alone. A longer list needs looping off,
    // or the emitter would never stop and the next track would never come.
    source->loop = backgroundMusic.size() == 1;
    source->spatialBlend = 0.0f;
    source->volume = musicVolume;
    // Stored before the first PlayTrack, which finds the emitter through `bgmAudio`.
    bgmAudio = source;
    if (playMode == PlayMode::Random)
        PlayTrack(random_.Range(0, static_cast<int>(backgroundMusic.size())));
    else
        PlayTrack(0);
}

void SoundManager::PlayTrack(int index) {
    engine::AudioSource* source = bgmAudio.get();
    // An index outside the list leaves the current track and `lastIndex` untouched.
    if (!source || index < 0 || index >= static_cast<int>(backgroundMusic.size())) return;
    source->clip = backgroundMusic[static_cast<size_t>(index)];
    source->Play();
    lastIndex = index;
}

void SoundManager::PlayRandomTrack() {
    const int count = static_cast<int>(backgroundMusic.size());
    int index = random_.Range(0, count);
    // Draws again until the track differs from the last one. The count test keeps a one-track list
    // from looping here forever.
    while (count > 1 && index == lastIndex)
        index = random_.Range(0, count);
    PlayTrack(index);
}

void SoundManager::Update() {
    engine::AudioSource* source = bgmAudio.get();
    if (!source) return;
    // In list order with three tracks, `trackIndex` goes 0, 1, 2; the next step gives 3, fails the
    // size test and wraps to 0.
    if (!source->isPlaying() && !source->loop) {
        if (playMode == PlayMode::Random) {
            PlayRandomTrack();
        } else if (++trackIndex < static_cast<int>(backgroundMusic.size())) {
            PlayTrack(trackIndex);
        } else {
            trackIndex = 0;
            PlayTrack(0);
        }
    }
    source->volume = musicVolume;
}

void SoundManager::PlayDefaultSound(const engine::AssetRef<engine::AudioClip>& clip) {
    engine::AudioSource* source = audioSource.get();
    if (!source || !clip) return;
    // PlaySound shares this emitter and may have left it positional, so the blend is set for each
    // clip.
    source->spatialBlend = 0.0f;
    source->PlayOneShot(clip);
}

void SoundManager::PlayDefaultSound(leanline::RaceSoundClip clip) {
    using leanline::RaceSoundClip;
    switch (clip) {
        case RaceSoundClip::countdownSound:
            return PlayDefaultSound(defaultSounds.countdownSound);
        case RaceSoundClip::startRaceSound:
            return PlayDefaultSound(defaultSounds.startRaceSound);
        case RaceSoundClip::checkpointSound:
            return PlayDefaultSound(defaultSounds.checkpointSound);
        case RaceSoundClip::speedTrapSound:
            return PlayDefaultSound(defaultSounds.speedTrapSound);
    }
}

void SoundManager::PlaySound(const std::string& name, bool sound2D) {
    engine::AudioSource* source = audioSource.get();
    if (!source) return;
    source->spatialBlend = sound2D ? 0.0f : 1.0f;
    for (const AdditionalGameSounds& entry : additionalGameSounds)
        if (entry.soundName == name && entry.sound) source->PlayOneShot(entry.sound);
}

void SoundManager::PlaySoundAtLocation(const std::string& name, const engine::Vector3& position) {
    if (engine::AudioSource* source = audioSource.get()) source->spatialBlend = 1.0f;
    for (const AdditionalGameSounds& entry : additionalGameSounds)
        if (entry.soundName == name && entry.sound)
            engine::AudioSource::PlayClipAtPoint(entry.sound, position);
}

void SoundManager::PlayClip(const engine::AssetRef<engine::AudioClip>& clip,
                            const engine::Vector3& position, float volume, float minDistance) {
    // The clip's length is needed for the removal below, so an unset clip returns before an object
    // is made.
    if (!clip) return;
    engine::GameObject* go = engine::World::current()->CreateGameObject("One shot audio");
    go->transform()->SetPosition(position);
    engine::AudioSource* source = go->AddComponent<engine::AudioSource>();
    source->playOnAwake = false;
    source->clip = clip;
    source->volume = volume;
    source->minDistance = minDistance;
    source->spatialBlend = 1.0f;
    source->Play();
    engine::Object::Destroy(go, clip->length());
}

}
