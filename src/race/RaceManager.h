#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/TextLineReader.h"
#include "race/AiDifficulty.h"
#include "race/RaceRewards.h"

namespace engine {
class Shader;
class Material;
}

namespace leanline {

class Statistics;

enum class RaceType : int {
    Circuit = 0,
    LapKnockout = 1,
    TimeTrial = 2,
    SpeedTrap = 3,
    Checkpoints = 4,
    Elimination = 5,
    Drift = 6
};
LEANLINE_REFLECT_ENUM(RaceType, {"Circuit", 0}, {"LapKnockout", 1}, {"TimeTrial", 2},
                      {"SpeedTrap", 3}, {"Checkpoints", 4}, {"Elimination", 5}, {"Drift", 6})

enum class RaceState : int {
    StartingGrid = 0,
    Racing = 1,
    Paused = 2,
    Complete = 3,
    KnockedOut = 4,
    Replay = 5
};
LEANLINE_REFLECT_ENUM(RaceState, {"StartingGrid", 0}, {"Racing", 1}, {"Paused", 2}, {"Complete", 3},
                      {"KnockedOut", 4}, {"Replay", 5})

enum class PlayerSpawnPosition : int { Randomized = 0, Selected = 1 };
LEANLINE_REFLECT_ENUM(PlayerSpawnPosition, {"Randomized", 0}, {"Selected", 1})

enum class TimerType : int { CountUp = 0, CountDown = 1 };
LEANLINE_REFLECT_ENUM(TimerType, {"CountUp", 0}, {"CountDown", 1})

enum class AISpawnType : int { Randomized = 0, Order = 1 };
LEANLINE_REFLECT_ENUM(AISpawnType, {"Randomized", 0}, {"Order", 1})

// The controller of one race: its settings, the race state machine, the
// countdown and start, the player's finish and the rewards. One per race scene,
// published in `instance`; every other race component reads the settings and the
// state through it. Times are seconds of game time.
class RaceManager : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "RaceManager";

    static engine::Ref<RaceManager> instance;

    AiDifficulty aiDifficulty = AiDifficulty::Custom;
    RaceType _raceType = RaceType::Circuit;
    RaceState _raceState = RaceState::StartingGrid;
    PlayerSpawnPosition _playerSpawnPosition = PlayerSpawnPosition::Randomized;
    AISpawnType _aiSpawnType = AISpawnType::Randomized;
    // Direction of every racer's lap clock; set from the race type at start.
    TimerType timerType = TimerType::CountUp;
    int totalLaps = 3;
    // Racers including the player.
    int totalRacers = 4;
    // The player's grid slot, from 1.
    int playerStartRank = 4;
    int countdownFrom = 3;
    int currentCountdownTime = 0;
    // Pause before the countdown numbers begin, s.
    float countdownDelay = 3.0f;
    // Time left until the next countdown number, s.
    float countdownTimer = 1.0f;
    float initialCheckpointTime = 10.0f;
    float driftTimeLimit = 60.0f;
    float eliminationTime = 30.0f;
    float eliminationCounter = 0.0f;
    float ghostAlpha = 0.3f;
    float goldDriftPoints = 10000.0f;
    float silverDriftPoints = 5000.0f;
    float bronzeDriftPoints = 1000.0f;
    // Found at start: the objects of the waypoint circuit and the two containers.
    engine::Ref<engine::GameObject> pathContainer;
    engine::Ref<engine::GameObject> spawnpointContainer;
    engine::Ref<engine::GameObject> checkpointContainer;
    engine::Ref<engine::GameObject> timeTrialStartPoint;
    engine::AssetRef<engine::Prefab> playerCar;
    engine::AssetRef<engine::Prefab> playerPointer;
    engine::AssetRef<engine::Prefab> opponentPointer;
    engine::AssetRef<engine::Prefab> racerName;
    engine::Ref<engine::GameObject> activeGhostCar;
    std::vector<engine::AssetRef<engine::Prefab>> opponentCars;
    // Grid positions in grid order.
    std::vector<engine::Ref<engine::GameObject>> spawnpoints;
    // Reward per finishing place, place 1 first.
    std::vector<RaceRewards> raceRewards;
    std::vector<std::string> opponentNamesList;
    // Racers still in an elimination race.
    std::vector<engine::Ref<Statistics>> eliminationList;
    std::optional<std::string> opponentNames;
    std::optional<engine::TextLineReader> nameReader;
    std::string playerName = "You";
    engine::AssetRef<engine::Shader> ghostShader;
    engine::AssetRef<engine::Material> ghostMaterial;
    bool startCountdown = false;
    bool continueAfterFinish = true;
    bool showRacerNames = true;
    bool showRacerPointers = true;
    bool showRaceInfoMessages = true;
    bool forceWrongwayRespawn = false;
    bool raceStarted = false;
    bool raceCompleted = false;
    bool loadRacePreferences = false;
    bool allowDuplicateRacers = false;
    bool assignAiRacerNames = true;
    bool assignPlayerName = true;
    bool enableGhostVehicle = true;
    bool useGhostMaterial = false;
    bool enableReplay = true;
    bool autoStartReplay = false;
    bool showStartingGrid = false;
    bool timeTrialAutoDrive = true;
    bool timeLimit = false;
    // The player's finishing place.
    int playerRank = 1;
    // The track name of every level, by level index: a first place unlocks the
    // next level's track under its name followed by "Unlocked".
    std::vector<std::string> trackNameKeys;

    RaceManager() = default;
    RaceManager(const RaceManager&) = default;
    static void Reflect(engine::FieldList<RaceManager>& f);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void ConfigureNodes();
    engine::Routine Countdown(float delay);
    void StartRace();
    void SwitchRaceState(RaceState state);
    void PauseRace();
    void EndRace(int rank);
    engine::Routine EndRaceRoutine();
    void AutoStartReplay();
    void CalculateRaceRewards(int pos);
    static std::string FormatTime(float time);

    // Racer placement (RacerSpawner), knock-outs and respawns (RaceKnockouts).
    void SpawnRacers();
    void DisableRacerInput(engine::GameObject& racer);
    void CalculateEliminationTime();
    Statistics* GetLastPlace();
    void KnockoutRacer(Statistics& racer);
    void RespawnRacer(engine::GameObject& racer, engine::GameObject* node,
                      float ignoreCollisionTime);

    // Every racer of the scene (every object with a Statistics record), in the
    // engine's enumeration order.
    static std::vector<Statistics*> AllRacers();

private:
    void AdjustSettingsToRaceType();
    void LogLevelEvent(const std::string& outcome);
};

}
