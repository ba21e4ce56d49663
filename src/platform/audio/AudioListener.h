#pragma once

#include "platform/core/Component.h"

namespace engine {

class AudioSystem;

// The ears of the game: sounds are heard from the object that carries the
// active listener (usually the camera). With several, the first one enabled
// is used; with none, sound is heard from the world's origin.
class AudioListener : public Component {
public:
    ~AudioListener() override;

    // The master volume, 0..1, applied on top of every source.
    static float volume();
    static void SetVolume(float volume);
    // Holds every sound where it is until cleared (sources started meanwhile
    // wait too).
    static bool pause();
    static void SetPause(bool paused);
    // Back to volume 1, not paused. The audio system does this when it shuts down.
    static void ResetGlobals();

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AudioSystem;
    AudioSystem* system_ = nullptr;
};

}
