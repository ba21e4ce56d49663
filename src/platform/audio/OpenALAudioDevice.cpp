/*
 * Plays voices through OpenAL: Open builds the device and its context, CreateVoice ties a new
 * source to a buffer with the clip's samples, and the control methods look the source up by voice
 * id and pass the request on. Voices of the same clip share one buffer, found by the clip's
 * address. A weak reference beside it tells a living clip from a dead one whose address was
 * reused, without keeping the clip alive. Voice ids are this class's own counter, separate from
 * OpenAL's source numbers.
 */
#include "platform/audio/OpenALAudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>

#include "platform/audio/AudioClip.h"

namespace engine {

namespace {
// Voices at once. OpenAL Soft mixes 256 sources by default; a few stay free
// for the device's own needs.
constexpr std::size_t kMaxVoices = 250;
}

std::unique_ptr<OpenALAudioDevice> OpenALAudioDevice::Open(const std::string& deviceName,
                                                           std::string* error) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (!device) {
        if (error && deviceName.empty()) {
            *error = "no sound output device could be opened";
        } else if (error) {
            *error = "the sound output \"";
            error->append(deviceName).append("\" could not be opened");
        }
        return nullptr;
    }
    ALCcontext* context = alcCreateContext(device, nullptr);
    if (!context || !alcMakeContextCurrent(context)) {
        // No object owns the two handles yet, so this path has to release them itself, the context
        // before its device.
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        if (error) *error = "the sound output device refused a context";
        return nullptr;
    }
    std::unique_ptr<OpenALAudioDevice> out(new OpenALAudioDevice());
    out->device_ = device;
    out->context_ = context;
    const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER);
    out->deviceName_ = name ? name : "OpenAL";
    alDistanceModel(AL_NONE);
    // Factor 0 turns the Doppler shift off, so a voice's pitch comes from SetParams alone.
    alDopplerFactor(0.0f);
    alListener3f(AL_POSITION, 0, 0, 0);
    alGetError();
    return out;
}

OpenALAudioDevice::~OpenALAudioDevice() {
    // OpenAL calls act on the current context, so this one must be current before its sources and
    // buffers are deleted.
    alcMakeContextCurrent(static_cast<ALCcontext*>(context_));
    for (auto& [id, source] : sources_) {
        alSourceStop(source.id);
        alDeleteSources(1, &source.id);
    }
    // Sources go first because OpenAL refuses to delete a buffer that is still attached to one.
    for (auto& [clip, buffer] : buffers_)
        alDeleteBuffers(1, &buffer.id);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenALAudioDevice::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.id;
        // A dead clip's buffer at a reused address: replace it.
        alDeleteBuffers(1, &it->second.id);
        buffers_.erase(it);
    }
    // OpenAL holds an error until it is read. Reading it here keeps an earlier failure from being
    // blamed on the calls below; CreateVoice does the same before it makes a source.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (alGetError() != AL_NO_ERROR) return 0;
    auto data = clip->data();
    alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, data.data(),
                 static_cast<ALsizei>(data.size_bytes()), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, id};
    return id;
}

unsigned OpenALAudioDevice::SourceOf(int voice) const {
    auto it = sources_.find(voice);
    return it == sources_.end() ? 0 : it->second.id;
}

int OpenALAudioDevice::CreateVoice(const std::shared_ptr<const AudioClip>& clip) {
    if (!clip || clip->samples() == 0 || sources_.size() >= kMaxVoices) return 0;
    ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return 0;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    int id = nextId_++;
    // The length is stored so that SetTime can find the end without the clip.
    sources_[id] = Source{source, clip->length()};
    return id;
}

void OpenALAudioDevice::DestroyVoice(int voice) {
    auto it = sources_.find(voice);
    if (it == sources_.end()) return;
    alSourceStop(it->second.id);
    alDeleteSources(1, &it->second.id);
    sources_.erase(it);
}

void OpenALAudioDevice::SetParams(int voice, const VoiceParams& p) {
    ALuint s = SourceOf(voice);
    if (!s) return;
    alSourcef(s, AL_GAIN, p.gain);
    alSourcef(s, AL_PITCH, p.pitch);
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // OpenAL looks down -Z; the game looks down +Z.
    alSource3f(s, AL_POSITION, p.position.x, p.position.y, -p.position.z);
}

void OpenALAudioDevice::Play(int voice) {
    if (ALuint s = SourceOf(voice)) alSourcePlay(s);
}

void OpenALAudioDevice::Pause(int voice) {
    // OpenAL ignores a pause on a source that is not playing, so no state check is needed.
    if (ALuint s = SourceOf(voice)) alSourcePause(s);
}

void OpenALAudioDevice::Stop(int voice) {
    if (ALuint s = SourceOf(voice)) {
        alSourceStop(s);
        alSourceRewind(s);
    }
}

void OpenALAudioDevice::SetTime(int voice, float seconds) {
    auto it = sources_.find(voice);
    if (it == sources_.end()) return;
    // OpenAL refuses offsets past the end; hold at the last moment instead.
    float last = std::max(it->second.length - 1e-3f, 0.0f);
    // In a 2 s clip a seek to 5 s lands at 1.999 s. For clips under a millisecond the upper bound
    // becomes 0, never negative, as std::clamp needs ordered bounds.
    alSourcef(it->second.id, AL_SEC_OFFSET, std::clamp(seconds, 0.0f, last));
}

VoiceState OpenALAudioDevice::State(int voice) const {
    ALuint s = SourceOf(voice);
    if (!s) return VoiceState::Stopped;
    ALint state = AL_STOPPED;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (state == AL_PLAYING) return VoiceState::Playing;
    if (state == AL_PAUSED) return VoiceState::Paused;
    // This also covers the initial state of a source that has not been played or was rewound by
    // Stop.
    return VoiceState::Stopped;
}

float OpenALAudioDevice::Time(int voice) const {
    ALuint s = SourceOf(voice);
    if (!s || State(voice) == VoiceState::Stopped) return 0.0f;
    ALfloat seconds = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioDevice::SetMasterGain(float gain) {
    alListenerf(AL_GAIN, gain);
}

// The elapsed time is unused, since OpenAL moves its sources on by itself.
void OpenALAudioDevice::Advance(double) {
    // Buffers of clips that no longer exist (no voice holds them any more).
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

}
