#pragma once

#include <string>
#include <vector>

#include "career/GameState.h"
#include "career/LevelInfo.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"
#include "race/RaceLevelSeam.h"

namespace leanline {

// The career's level controller in a race scene: keeps the content of the level
// given by "SelectedTrack" and drops the others, runs a timed level's countdown,
// ends the level as won or failed when the player's race ends (or the time runs
// out), and owns the complete, failed, pause and loading screens with their next,
// replay and main menu buttons. It also holds the player's bike templates, which
// the race's preference loader picks the ridden bike from ("SelectedVehicle").
class GameplayController : public engine::Behaviour, public RaceLevelSeam {
public:
    static constexpr const char* kTypeName = "GameplayController";
    static constexpr int kAdSceneIndex = 3;
    static constexpr const char* kNoLevels = "NO LEVEL DATA IS DEFINED IN GAME CONTROLLER!!!";

    // Loaded by Next when there is no further level to start.
    std::string nextSceneName;
    GameState currentGameState = GameState::Playing;
    // One bike template per bike index, in the order of the bike selection screen.
    std::vector<engine::AssetRef<engine::Prefab>> playerTemplates;
    std::vector<LevelInfo> levels;
    // Shown on the failed screen; 0 is the time-out, 1 a lost race, 2 a knock-out.
    std::vector<std::string> levelFailReasons;
    engine::Ref<engine::AudioSource> levelFailSfx;      // optional
    engine::Ref<engine::AudioSource> levelCompleteSfx;  // optional
    // The countdown; its parent is the timer panel. Optional.
    engine::Ref<engine::ui::Text> levelTimer;
    // Has a descendant "Next" (the next level's button).
    engine::Ref<engine::GameObject> levelCompleteScreen;
    // Has a descendant "LevelFailReason" with a text.
    engine::Ref<engine::GameObject> levelFailedScreen;
    engine::Ref<engine::GameObject> pauseScreen;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::ui::Image> loadingBarFg;
    engine::Ref<engine::ui::Text> loadingPercentageText;  // optional
    bool startTimer = false;
    float timer = 0.0f;  // s left on the countdown
    engine::Ref<engine::GameObject> spawnedPlayer;
    int currentLvl = 0;
    // Once the player's race shows its results (or the knock-out): until the
    // complete or failed screen, s. The level waits for the race first, so its
    // screens, which stop time, never hold the race short of its results.
    float resultsDelay = 1.5f;
    // Raised with the level's reward as the complete screen shows (its delayed
    // coin counter counts up to it).
    engine::ui::UIEvent<int> onCoinsEarned;

    static void Reflect(engine::FieldList<GameplayController>& f);

    const std::vector<engine::AssetRef<engine::Prefab>>& playersPrefabs() const override {
        return playerTemplates;
    }
    void PlayerRaceEnded(int rank) override;

    void Awake() override;
    void Start() override;
    void Update() override;

    void LevelComplete(float callDelay);
    void LevelFailed(float callDelay, int reasonIndex);
    void PauseGame();
    void ResumeGame();
    void Next();
    void ReplayLevel();
    void GotoMainMenu();
    void SpawnPlayer();

    // Writes the race keys for level `index` of `levels` with the bike the
    // record says the player rides, and returns the scene to load (the level's
    // track, or `fallback` when it names none).
    std::string PrepareLevel(int index, const std::string& fallback) const;

private:
    void ActivateLevel();
    // The level flow runs (clock, level screens): a career level was chosen.
    bool flowActive_ = true;
    engine::Routine LevelFailedRoutine(float callDelay, int reasonIndex);
    engine::Routine LevelCompleteRoutine(float callDelay);
    engine::Routine RaceEndedRoutine(int rank);
    void LoadScene(const std::string& scene);
};

}
