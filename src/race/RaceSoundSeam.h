#pragma once

#include "platform/core/Reflect.h"

namespace leanline {

// When the race music begins.
enum class MusicStart : int { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
LEANLINE_REFLECT_ENUM(MusicStart, {"Immediate", 0}, {"BeforeCountdown", 1}, {"AfterCountdown", 2})

// The sound manager's clips that the race plays.
enum class RaceSoundClip : int { countdownSound, startRaceSound, checkpointSound, speedTrapSound };

// The race's sound service and the audio listener behind it. To be implemented
// by the sound manager when it arrives; until then races run silent.
class RaceSoundSeam {
public:
    virtual ~RaceSoundSeam() = default;
    virtual MusicStart musicStart() const = 0;
    virtual void SetMusicStart(MusicStart value) = 0;
    virtual void StartMusic() = 0;
    // A missing clip or a failure to play is the sound manager's to ignore.
    virtual void PlayDefaultSound(RaceSoundClip clip) = 0;
    // Restores the listener's master volume from the player's setting.
    virtual void SetVolume() = 0;
    // The audio listener's master volume, 0 to 1 (0 mutes the game while paused).
    virtual void SetListenerVolume(float volume) = 0;
};

}
