/*
 * Makes the audio source and listener creatable by name through the component registry, and gives
 * Assets the function it loads an AudioClip with.
 */
#include "platform/audio/AudioComponents.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/data/Assets.h"

namespace engine {

void RegisterAudioComponents() {
    ComponentRegistry::Register<AudioSource>("AudioSource");
    ComponentRegistry::Register<AudioListener>("AudioListener");
    Assets::RegisterLoader<AudioClip>(&AudioClip::LoadAsset);
}

}
