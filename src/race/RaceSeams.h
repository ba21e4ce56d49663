#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/core/World.h"
#include "platform/data/Assets.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/data/Prefab.h"
#include "platform/data/Reflect.h"
#include "platform/math/Color.h"

namespace leanline {

class RaceManager;
class Statistics;

// The race reaches the subsystems around it (interface, cameras, sound, replay,
// adverts, the vehicle, the career) through the small interfaces below. Each is
// implemented by that subsystem's own component, which the race finds in the
// scene or on the racer at the moment it needs it. A partner that is not there
// is skipped and the race goes on without it, so a race runs headless with none
// of them.

// The race's heads-up display, standings and fades (RaceUI).
class RaceUISeam {
public:
    virtual ~RaceUISeam() = default;
    // Shows the panels of the race manager's current state.
    virtual void UpdateUIPanels() = 0;
    virtual void SetCountDownText(const std::string& value) = 0;
    // Clears the heads-up display but for the finished text.
    virtual void DisableRacePanelChildren() = 0;
    virtual void SetFinishedText(const std::string& word) = 0;
    // A short race message, shown for `seconds` of game time.
    virtual void ShowRaceInfo(const std::string& info, float seconds,
                              const engine::Color& color) = 0;
    // Empty arguments leave their reward line as it is.
    virtual void SetRewardText(const std::string& currency, const std::string& vehicleUnlock,
                               const std::string& trackUnlock) = 0;
    // A timed routine; the caller starts it on itself.
    virtual engine::Routine ScreenFadeOut(float speed) = 0;
};

// The race cameras (CameraManager).
class RaceCameraSeam {
public:
    virtual ~RaceCameraSeam() = default;
    virtual void ActivatePlayerCamera() = 0;
    virtual void ActivateStartingGridCamera() = 0;
    // The replay camera.
    virtual void ActivateCinematicCamera() = 0;
    virtual void ActivateFinishCinematicCamera() = 0;
};

// When the race music begins.
enum class MusicStart : int { Immediate = 0, BeforeCountdown = 1, AfterCountdown = 2 };
LEANLINE_REFLECT_ENUM(MusicStart, {"Immediate", 0}, {"BeforeCountdown", 1}, {"AfterCountdown", 2})

// The sound manager's clips that the race plays.
enum class RaceSoundClip : int { countdownSound, startRaceSound, checkpointSound, speedTrapSound };

// The race's sound service (SoundManager) and the audio listener behind it.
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

// The race recorder and player (ReplayManager), on the race manager's object.
class RaceReplaySeam {
public:
    virtual ~RaceReplaySeam() = default;
    virtual void GetRacersAndStartRecording(const std::vector<Statistics*>& racers) = 0;
    // Recording ends: the state becomes NONE and the frame count is fixed.
    virtual void StopRecording() = 0;
    // Frames of the finished recording (0 while recording or when nothing was recorded).
    virtual int RecordedFrames() const = 0;
    // The recorded race plays back (state Playing).
    virtual void StartPlayback() = 0;
    virtual std::vector<engine::GameObject*> RecordedRacers() const = 0;
};

// The advertising layer (TarnwickAds).
class RaceAdsSeam {
public:
    virtual ~RaceAdsSeam() = default;
    virtual void ShowInterstitial(int sceneIndex) = 0;
};

// The gameplay scene's level controller (GameplayController).
class RaceLevelSeam {
public:
    virtual ~RaceLevelSeam() = default;
    // The player's vehicle templates, by vehicle number.
    virtual const std::vector<engine::AssetRef<engine::Prefab>>& playersPrefabs() const = 0;
};

// A racer's vehicle controller (the motorbike's, or another vehicle's).
class RacerVehicleSeam {
public:
    virtual ~RacerVehicleSeam() = default;
    // Driving input is ignored while the vehicle is not controllable.
    virtual void SetControllable(bool value) = 0;
    // The speed the controller reports, in its own display unit.
    virtual float CurrentSpeed() const = 0;
};

// A racer's drift scorer (DriftPointController).
class RacerDriftSeam {
public:
    virtual ~RacerDriftSeam() = default;
    virtual float TotalDriftPoints() const = 0;
};

// A racer's ghost recorder (GhostVehicle): what a completed lap means for the ghost.
class RacerGhostSeam {
public:
    virtual ~RacerGhostSeam() = default;
    virtual void GhostVehicleLogic(Statistics& racer, bool firstLap, bool beatLastLap) = 0;
    // Turns a copy of the racer's vehicle into its ghost.
    virtual void StartGhost() {}
};

// The race manager's racer placement, knock-outs and respawns, which arrive with
// their own feature. Until they do, racers are whatever the scene holds.
class RaceRulesSeam {
public:
    virtual ~RaceRulesSeam() = default;
    virtual void SpawnRacers(RaceManager& race) = 0;
    virtual void DisableRacerInput(RaceManager& race, engine::GameObject& racer) = 0;
    virtual void CalculateEliminationTime(RaceManager& race) = 0;
    virtual Statistics* GetLastPlace(RaceManager& race) = 0;
    virtual void KnockoutRacer(RaceManager& race, Statistics& racer) = 0;
    virtual void RespawnRacer(RaceManager& race, engine::GameObject& racer,
                              engine::GameObject* node, float ignoreCollisionTime) = 0;
};

// Partners that are not scene objects.
struct RaceSeams {
    static inline RaceRulesSeam* rules = nullptr;
    // The store's review prompt (InAppReviewManager.AskForReview).
    static inline std::function<void()> askForReview;

    static void Reset() {
        rules = nullptr;
        askForReview = nullptr;
    }
};

// The first live, active object of the scene that implements a partner interface.
template <class Seam>
Seam* FindRacePartner() {
    engine::World* world = engine::World::current();
    return world ? world->FindObjectOfType<Seam>() : nullptr;
}

// The component of a registered type (by its name in scene files) on `go`; null
// when there is none or the type is not part of this build.
inline engine::Component* FindComponentByTypeName(const engine::GameObject& go,
                                                  std::string_view typeName) {
    for (const auto& c : go.components())
        if (const engine::ComponentType* type = c->componentType(); type && type->name == typeName)
            return c.get();
    return nullptr;
}

}
