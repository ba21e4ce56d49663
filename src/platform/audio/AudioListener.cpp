/*
 * Holds the master volume and the pause flag as state shared by all listeners, and ties a
 * listener's registration to being enabled. The setters touch no voice themselves: the audio
 * system reads both values in Render.
 */
#include "platform/audio/AudioListener.h"

#include <algorithm>

#include "platform/audio/AudioSystem.h"

namespace engine {

namespace {
float g_volume = 1.0f;
bool g_pause = false;
}

float AudioListener::volume() {
    return g_volume;
}
void AudioListener::SetVolume(float volume) {
    g_volume = std::clamp(volume, 0.0f, 1.0f);
}
bool AudioListener::pause() {
    return g_pause;
}
void AudioListener::SetPause(bool paused) {
    g_pause = paused;
}

void AudioListener::ResetGlobals() {
    g_volume = 1.0f;
    g_pause = false;
}

AudioListener::~AudioListener() {
    // system_ is null after OnDisable or once the system is gone, so there is nothing to leave.
    if (system_) system_->RemoveListener(this);
}

void AudioListener::OnEnable() {
    if (AudioSystem* system = AudioSystem::Get()) system->AddListener(this);
}

void AudioListener::OnDisable() {
    if (system_) system_->RemoveListener(this);
}

}
