#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/data/Assets.h"
#include "platform/math/Vector3.h"

namespace engine {

class AudioSystem;

// Plays clips from its object's position. `spatialBlend` 0 plays the sound
// flat (no panning, no distance fade), 1 places it in the world around the
// listener; values between mix the two. Sounds keep playing when the game's
// time scale is 0; the race silences them through the master volume.
//
// Volume is kept in 0..1, pitch at or above 0, spatialBlend in 0..1: the audio
// system clamps the fields in place when it updates the sound each frame, so a
// script that lowers the volume by the frame time reads 0 the next frame.
class AudioSource : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    AssetRef<AudioClip> clip;
    // Starts `clip` whenever the source becomes active and enabled.
    bool playOnAwake = true;
    bool loop = false;
    // Silences the source while it keeps playing.
    bool mute = false;
    float volume = 1.0f;
    // Playback rate: 2 plays twice as fast and an octave higher.
    float pitch = 1.0f;
    float spatialBlend = 0.0f;
    // Metres: full volume up to minDistance, then falling as minDistance / distance,
    // no further fall beyond maxDistance.
    float minDistance = 1.0f;
    float maxDistance = 500.0f;

    static void Reflect(FieldList<AudioSource>& f) {
        f.Field("clip", &AudioSource::clip);
        f.Field("playOnAwake", &AudioSource::playOnAwake);
        f.Field("loop", &AudioSource::loop);
        f.Field("mute", &AudioSource::mute);
        f.Field("volume", &AudioSource::volume).Range(0, 1);
        f.Field("pitch", &AudioSource::pitch).Range(0, 10);
        f.Field("spatialBlend", &AudioSource::spatialBlend).Range(0, 1);
        f.Field("minDistance", &AudioSource::minDistance).Range(0, 1e6f).Unit("m");
        f.Field("maxDistance", &AudioSource::maxDistance).Range(0, 1e6f).Unit("m");
    }

    // Plays `clip` from the start (or from the time set while stopped). Does
    // nothing without a clip or while the source is not active and enabled.
    void Play();
    // Stops the clip and every one-shot of this source.
    void Stop();
    // Holds the clip and the one-shots where they are; UnPause goes on.
    void Pause();
    void UnPause();
    // Plays `clip` once over whatever this source plays, at volume × volumeScale;
    // one-shots overlap each other and follow the source's position, pitch and
    // volume.
    void PlayOneShot(AssetRef<AudioClip> clip, float volumeScale = 1.0f);
    // The clip started by Play is sounding (also while the whole game's sound is
    // paused through AudioListener::SetPause, not after Pause).
    bool isPlaying() const;
    // Position in the clip started by Play, seconds; 0 when stopped.
    float time() const;
    void SetTime(float seconds);

    // Plays `clip` once at `position` from a new, fully 3D object named
    // "One shot audio" that removes itself when the sound ends.
    static AudioSource* PlayClipAtPoint(AssetRef<AudioClip> clip, const Vector3& position,
                                        float volume = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class AudioSystem;
    // What the source is doing now. A copy of the source (a clone) shares the
    // settings above but none of the voices, so this starts afresh.
    struct Playback {
        Playback() = default;
        Playback(const Playback&) {}
        Playback& operator=(const Playback&) { return *this; }
        // Set while the source is registered with an audio system.
        AudioSystem* system = nullptr;
        int mainVoice = 0;        // the voice playing `clip`, 0 when silent
        bool userPaused = false;  // by Pause(), not by the listener
        float startTime = 0.0f;   // seconds into the clip for the next Play
        bool destroyWhenDone = false;
    };
    Playback playback_;
};

}
