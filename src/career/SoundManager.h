#pragma once

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Random.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/math/Vector3.h"
#include "race/RaceSoundSeam.h"

namespace Vantor {

// How the playlist moves on: in list order, or at random without playing the
// same track twice in a row.
enum class PlayMode : int { Order = 0, Random = 1 };
LEANLINE_REFLECT_ENUM(PlayMode, {"Order", 0}, {"Random", 1})

using MusicStart = leanline::MusicStart;

// The race's standard short sounds.
struct DefaultSounds {
    engine::AssetRef<engine::AudioClip> countdownSound;
    engine::AssetRef<engine::AudioClip> startRaceSound;
    engine::AssetRef<engine::AudioClip> checkpointSound;
    engine::AssetRef<engine::AudioClip> speedTrapSound;

    static void Reflect(engine::FieldList<DefaultSounds>& f) {
        f.Field("countdownSound", &DefaultSounds::countdownSound);
        f.Field("startRaceSound", &DefaultSounds::startRaceSound);
        f.Field("checkpointSound", &DefaultSounds::checkpointSound);
        f.Field("speedTrapSound", &DefaultSounds::speedTrapSound);
    }
};

// A sound played by name; several entries may share a name.
struct AdditionalGameSounds {
    std::string soundName;
    engine::AssetRef<engine::AudioClip> sound;

    static void Reflect(engine::FieldList<AdditionalGameSounds>& f) {
        f.Field("soundName", &AdditionalGameSounds::soundName);
        f.Field("sound", &AdditionalGameSounds::sound);
    }
};

// The race scene's sound service: the saved master volume, the background music
// playlist and the race's short sounds. One per scene, published in `instance`.
class SoundManager : public engine::Behaviour, public leanline::RaceSoundSeam {
public:
    static constexpr const char* kTypeName = "SoundManager";
    // A weak reference: it empties itself when the object goes, also when a
    // world is torn down without lifecycle calls (the end of a test).
    static inline engine::Ref<SoundManager> instance;

    // Emitter of the short sounds; the object's own source when unset.
    engine::Ref<engine::AudioSource> audioSource;
    DefaultSounds defaultSounds;
    std::vector<AdditionalGameSounds> additionalGameSounds;
    MusicStart _musicStart = MusicStart::Immediate;
    PlayMode playMode = PlayMode::Order;
    // Music volume 0..1, applied every frame.
    float musicVolume = 0.25f;
    std::vector<engine::AssetRef<engine::AudioClip>> backgroundMusic;
    // The music emitter, made when the music starts.
    engine::Ref<engine::AudioSource> bgmAudio;
    int trackIndex = 0;
    int lastIndex = 0;

    static void Reflect(engine::FieldList<SoundManager>& f) {
        f.Field("audioSource", &SoundManager::audioSource);
        f.Field("defaultSounds", &SoundManager::defaultSounds);
        f.Field("additionalGameSounds", &SoundManager::additionalGameSounds);
        f.Field("musicStart", &SoundManager::_musicStart);
        f.Field("playMode", &SoundManager::playMode);
        f.Field("musicVolume", &SoundManager::musicVolume).Range(0, 1);
        f.Field("backgroundMusic", &SoundManager::backgroundMusic);
        f.Field("trackIndex", &SoundManager::trackIndex);
        f.Field("lastIndex", &SoundManager::lastIndex);
    }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Listener volume from the saved "MasterVolume", 1 when there is none.
    void SetVolume() override;
    void SetListenerVolume(float volume) override;
    void StartMusic() override;
    MusicStart musicStart() const override { return _musicStart; }
    void SetMusicStart(MusicStart value) override { _musicStart = value; }

    // Plays a clip once without position; overlapping sounds are allowed.
    void PlayDefaultSound(const engine::AssetRef<engine::AudioClip>& clip);
    void PlayDefaultSound(leanline::RaceSoundClip clip) override;
    // Plays every additional sound named `name`, in list order.
    void PlaySound(const std::string& name, bool sound2D);
    void PlaySoundAtLocation(const std::string& name, const engine::Vector3& position);
    // A temporary, fully 3D emitter "One shot audio" at `position`, removed
    // after the clip's length.
    void PlayClip(const engine::AssetRef<engine::AudioClip>& clip, const engine::Vector3& position,
                  float volume, float minDistance);

private:
    void PlayTrack(int index);
    void PlayRandomTrack();

    // Its own stream, so the music never changes what the race draws.
    engine::RandomStream random_;
};

}
