/*
 * Turns sources and the active listener into voices on one output device. AudioSource starts, ends
 * and holds voices as calls come in; Render then places the listener, clamps the source fields,
 * sends fresh parameters, advances the device and ends the voices that have stopped. An entry in
 * voices_ pairs a device voice id with a raw source pointer and a shared clip, so a source must be
 * removed before it dies. The device decides when a voice is Stopped, and Render turns that into
 * its removal and a cleared mainVoice.
 */
#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/OpenALAudioDevice.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/math/Mathf.h"

namespace engine {

namespace {

// Voices wait while the game is paused or covered by a full-screen view.
bool SoundHeld() {
    return AudioListener::pause() || Application::isCovered();
}

}

AudioSystem::AudioSystem(AudioBackend backend, const std::string& deviceName) {
    if (backend == AudioBackend::OpenAL) {
        std::string why;
        device_ = OpenALAudioDevice::Open(deviceName, &why);
        if (!device_)
            Debug::LogWarning("No sound output (" + why + "); the game goes on without sound");
    }
    // From here on device_ is set, which is why the other methods use it without a check.
    if (!device_) device_ = std::make_unique<NullAudioDevice>();
    // Long clips loaded from now on decode off the game thread when something
    // will play them; the null output only counts their length.
    AudioClip::SetDecodeAhead(!device_->isNull());
    masterGain_ = AudioListener::volume();
    device_->SetMasterGain(masterGain_);
    // Remembered so that Render refreshes the voices only when the hold changes.
    listenerPaused_ = SoundHeld();
}

AudioSystem::~AudioSystem() {
    AudioClip::SetDecodeAhead(false);
    for (Voice& v : voices_)
        device_->DestroyVoice(v.id);
    voices_.clear();
    // Sources and listeners can outlive the system. With their pointers cleared, their destructors
    // and later calls skip it.
    for (AudioSource* s : sources_) {
        s->playback_.system = nullptr;
        s->playback_.mainVoice = 0;
    }
    for (AudioListener* l : listeners_)
        l->system_ = nullptr;
    AudioListener::ResetGlobals();
}

AudioSystem* AudioSystem::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* system = engine->GetModule<AudioSystem>()) return system;
    return engine->AddModule(std::make_unique<AudioSystem>(AudioBackend::Null));
}

void AudioSystem::AddSource(AudioSource* source) {
    // Keeps a source from being listed twice when it is added again.
    if (source->playback_.system == this) return;
    sources_.push_back(source);
    source->playback_.system = this;
}

void AudioSystem::RemoveSource(AudioSource* source) {
    // Voices point at their source, so they have to go before the source is forgotten.
    EndVoices(source);
    std::erase(sources_, source);
    source->playback_.system = nullptr;
}

void AudioSystem::AddListener(AudioListener* listener) {
    if (listener->system_ == this) return;
    listeners_.push_back(listener);
    listener->system_ = this;
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    std::erase(listeners_, listener);
    listener->system_ = nullptr;
}

const AudioListener* AudioSystem::activeListener() const {
    // The list is in order of registration, so a listener that is disabled and enabled again goes
    // behind the others.
    for (AudioListener* l : listeners_)
        if (l->isActiveAndEnabled()) return l;
    return nullptr;
}

AudioSystem::Voice* AudioSystem::FindVoice(int id) {
    for (Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

const AudioSystem::Voice* AudioSystem::FindVoice(int id) const {
    for (const Voice& v : voices_)
        if (v.id == id) return &v;
    return nullptr;
}

VoiceState AudioSystem::StateOf(int id) const {
    return device_->State(id);
}

int AudioSystem::StartVoice(AudioSource* source, std::shared_ptr<AudioClip> clip, float volumeScale,
                            bool oneShot, float startTime) {
    // samples() is the stored frame count, so this check does not make a deferred clip decode.
    if (!clip || clip->samples() == 0) return 0;
    int id = device_->CreateVoice(clip);
    if (!id) {
        if (!loggedNoVoices_)
            Debug::LogWarning("Too many sounds at once; \"" + clip->name() +
                              "\" and further sounds are skipped until some end");
        // Keeps the warning to one line per shortage; Render clears it when a finished voice makes
        // room.
        loggedNoVoices_ = true;
        return 0;
    }
    Voice v;
    v.id = id;
    v.source = source;
    v.clip = std::move(clip);
    v.volumeScale = volumeScale;
    v.oneShot = oneShot;
    v.params = ParamsFor(v);
    device_->SetParams(id, v.params);
    if (startTime > 0.0f) device_->SetTime(id, startTime);
    device_->Play(id);
    // Playing first and then pausing leaves the voice Paused instead of Stopped. RefreshVoices
    // resumes Paused voices only, and Render would remove a Stopped one.
    if (SoundHeld() || source->playback_.userPaused) device_->Pause(id);
    voices_.push_back(std::move(v));
    return id;
}

void AudioSystem::EndVoice(int id) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices_.end()) return;
    device_->DestroyVoice(id);
    // One-shots are not recorded in mainVoice, so ending one leaves the source's clip playing.
    if (!it->oneShot && it->source->playback_.mainVoice == id) it->source->playback_.mainVoice = 0;
    voices_.erase(it);
}

void AudioSystem::EndVoices(AudioSource* source) {
    for (auto it = voices_.begin(); it != voices_.end();) {
        if (it->source == source) {
            device_->DestroyVoice(it->id);
            it = voices_.erase(it);
        } else {
            ++it;
        }
    }
    source->playback_.mainVoice = 0;
}

void AudioSystem::RefreshVoices(const AudioSource* source) {
    for (Voice& v : voices_) {
        if (source && v.source != source) continue;
        bool hold = SoundHeld() || v.source->playback_.userPaused;
        // A Stopped voice matches neither branch, so a sound that has finished is not started
        // again before Render removes it.
        VoiceState state = device_->State(v.id);
        if (hold && state == VoiceState::Playing)
            device_->Pause(v.id);
        else if (!hold && state == VoiceState::Paused)
            device_->Play(v.id);
    }
}

VoiceParams AudioSystem::ParamsFor(const Voice& voice) const {
    const AudioSource& s = *voice.source;
    VoiceParams p;
    p.pitch = s.pitch;
    // One-shots ignore the source's loop setting; a looping one would not reach its end and would
    // keep its voice.
    p.loop = !voice.oneShot && s.loop;
    float blend = s.spatialBlend;
    float attenuation = 1.0f;
    if (blend > 0.0f) {
        Vector3 local = Quaternion::Inverse(listenerRotation_) *
                        (s.transform()->position() - listenerPosition_);
        float distance = local.magnitude();
        // The lower bounds keep the division below away from 0 / 0 and the limits of the clamp in
        // order, even when maxDistance is set below minDistance.
        float minDistance = std::max(s.minDistance, 1e-3f);
        float maxDistance = std::max(s.maxDistance, minDistance);
        // With minDistance 1 and maxDistance 500, a source 4 m away gives 1 / 4 = 0.25, and one
        // 1000 m away gives 1 / 500 = 0.002.
        attenuation = minDistance / std::clamp(distance, minDistance, maxDistance);
        // Panning: the direction to the source, pulled towards straight ahead
        // as the blend goes towards 2D. A source on the listener sounds centred.
        if (distance > 1e-4f) {
            Vector3 direction = local / distance;
            // At blend 0.5 a source directly to the right gives (0.5, 0, 0.5), which normalizes to
            // about (0.71, 0, 0.71). One directly behind cancels out to zero length and stays
            // centred.
            Vector3 pan = Vector3::Lerp(Vector3::forward, direction, blend);
            if (pan.magnitude() > 1e-4f) p.position = pan.normalized();
        }
    }
    // The blend also weakens the distance fade: attenuation 0.25 at blend 0.5 becomes 0.625, so
    // volume 0.8 at scale 1 gives a gain of 0.5.
    p.gain = s.mute ? 0.0f : s.volume * voice.volumeScale * Mathf::Lerp(1.0f, attenuation, blend);
    return p;
}

void AudioSystem::UpdateListener() {
    if (const AudioListener* listener = activeListener()) {
        listenerPosition_ = listener->transform()->position();
        listenerRotation_ = listener->transform()->rotation();
    }
}

void AudioSystem::Render() {
    UpdateListener();
    masterGain_ = AudioListener::volume();
    device_->SetMasterGain(masterGain_);
    if (SoundHeld() != listenerPaused_) {
        listenerPaused_ = SoundHeld();
        RefreshVoices(nullptr);
    }
    // Clamped before the loop below, so ParamsFor works from values in range.
    for (AudioSource* s : sources_) {
        s->volume = Mathf::Clamp01(s->volume);
        s->pitch = std::max(s->pitch, 0.0f);
        s->spatialBlend = Mathf::Clamp01(s->spatialBlend);
        s->minDistance = std::max(s->minDistance, 0.0f);
        s->maxDistance = std::max(s->maxDistance, 0.0f);
    }
    // A new clip on a source stops what it played.
    std::vector<int> ended;
    for (Voice& v : voices_) {
        if (!v.oneShot && v.source->clip.shared() != v.clip) {
            ended.push_back(v.id);
            continue;
        }
        v.params = ParamsFor(v);
        device_->SetParams(v.id, v.params);
    }
    // EndVoice erases from voices_, which would upset the loop above, so the ids are gathered
    // first and ended here.
    for (int id : ended)
        EndVoice(id);

    // Comes before the search for Stopped voices, so one that runs out during this step is removed
    // in the same frame.
    device_->Advance(Time::unscaledDeltaTime());

    ended.clear();
    for (const Voice& v : voices_)
        if (device_->State(v.id) == VoiceState::Stopped) ended.push_back(v.id);
    for (int id : ended)
        EndVoice(id);
    if (!ended.empty()) loggedNoVoices_ = false;

    for (AudioSource* s : sources_) {
        // Also covers a source whose Play got no voice: mainVoice is 0 and nothing sounds, so its
        // object goes at the next Render.
        if (!s->playback_.destroyWhenDone || s->playback_.mainVoice) continue;
        bool sounding = std::any_of(voices_.begin(), voices_.end(),
                                    [s](const Voice& v) { return v.source == s; });
        if (sounding) continue;
        // Cleared so that a source still listed in the next frame does not ask for its object's
        // destruction again.
        s->playback_.destroyWhenDone = false;
        Object::Destroy(s->gameObject());
    }
}

std::vector<AudioSystem::VoiceInfo> AudioSystem::Voices() const {
    std::vector<VoiceInfo> out;
    for (const Voice& v : voices_) {
        VoiceInfo info;
        info.source = v.source;
        // A borrowed pointer: the voice shares ownership of the clip, so it may dangle once the
        // voice has ended.
        info.clip = v.clip.get();
        info.oneShot = v.oneShot;
        info.state = device_->State(v.id);
        info.time = device_->Time(v.id);
        info.params = v.params;
        out.push_back(info);
    }
    return out;
}

}
