/*
 * Runs one career level from scene start to result screen. Start picks the level from the stored
 * index, keeps only that level's content and starts the clock when the level is timed. The end
 * comes from the clock in Update or from PlayerRaceEnded; both go through LevelFailed or
 * LevelComplete, which act only while the state is Playing, so the first result stands. Their
 * coroutines wait, stop time and show the screen. The methods that leave the level write the race
 * keys where needed and go through LoadScene, which starts time again.
 */
#include "career/GameplayController.h"

#include "career/BikeRoster.h"
#include "career/CareerRace.h"
#include "career/GameDataManager.h"
#include "career/GameManager.h"
#include "career/Helper.h"
#include "career/LevelRules.h"
#include "career/LoadingRoutine.h"
#include "career/ScreenFader.h"
#include "career/StartupAds.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "race/DataLoader.h"
#include "race/PreferenceKeys.h"
#include "race/RaceAnalyticsSeam.h"

namespace leanline {

using engine::Debug;

namespace {

// The analytics hook may be unset; the event is then dropped.
void LogEvent(const std::string& name) {
    if (RaceAnalyticsSeam::logEvent) RaceAnalyticsSeam::logEvent(name, "", "");
}

}

// The strings are the names the fields are registered under and can differ from the members:
// playerTemplates is registered as "playersPrefabs".
void GameplayController::Reflect(engine::FieldList<GameplayController>& f) {
    f.Field("nextSceneName", &GameplayController::nextSceneName);
    f.Field("currentGameState", &GameplayController::currentGameState);
    f.Field("playersPrefabs", &GameplayController::playerTemplates);
    f.Field("levels", &GameplayController::levels);
    f.Field("levelFailReasons", &GameplayController::levelFailReasons);
    f.Field("levelFailSfx", &GameplayController::levelFailSfx);
    f.Field("levelCompleteSfx", &GameplayController::levelCompleteSfx);
    f.Field("levelTimer", &GameplayController::levelTimer);
    f.Field("levelCompleteScreen", &GameplayController::levelCompleteScreen);
    f.Field("levelFailedScreen", &GameplayController::levelFailedScreen);
    f.Field("pauseScreen", &GameplayController::pauseScreen);
    f.Field("loadingScreen", &GameplayController::loadingScreen);
    f.Field("loadingBarFg", &GameplayController::loadingBarFg);
    f.Field("loadingPercentageText", &GameplayController::loadingPercentageText);
    f.Field("startTimer", &GameplayController::startTimer);
    f.Field("timer", &GameplayController::timer).Unit("s");
    f.Field("spawnedPlayer", &GameplayController::spawnedPlayer);
    f.Field("currentLvl", &GameplayController::currentLvl);
    f.Field("resultsDelay", &GameplayController::resultsDelay).Range(0.0f, 60.0f).Unit("s");
    f.Field("onCoinsEarned", &GameplayController::onCoinsEarned);
}

void GameplayController::Awake() {
    // The race manager loaded its preferences as it woke, before this object
    // did: the ridden bike is handed over now, before the racers are placed.
    RaceManager* race = RaceManager::instance.get();
    if (!race || !race->loadRacePreferences) return;
    if (auto* loader = engine::World::current()->FindObjectOfType<DataLoader>())
        loader->TakePlayerVehicle(*this);
}

void GameplayController::Start() {
    engine::Application::SetTargetFrameRate(60);
    engine::Time::SetTimeScale(1.0f);
    if (ScreenFader* fader = ScreenFader::Instance()) fader->FadeOut(1.0f, nullptr, true);

    const int stored = engine::PlayerPrefs::TryGetInt(PreferenceKeys::SelectedTrack.name)
                           .value_or(PreferenceKeys::SelectedTrack.absent);
    // Changed in memory only. CompleteLevel later counts on from this number to decide whether a
    // new level opens.
    GameDataManager::Instance().gameData.currentLevel = stored;
    // An index past the last level plays the last one: the list is never read
    // beyond its end.
    const int played = LevelRules::LevelToPlay(stored, static_cast<int>(levels.size()));
    // With 5 levels, a stored 7 plays 4 and a stored -1 plays 0, both with a warning below.
    // Without levels `played` is -1 and the stored number is kept.
    currentLvl = played < 0 ? stored : played;
    if (played >= 0 && played != stored)
        Debug::LogWarning("Level " + std::to_string(stored) + " is not among the " +
                          std::to_string(levels.size()) + " levels: playing level " +
                          std::to_string(played));
    // ActivateLevel compares against currentLvl, so the index must be settled before this call.
    ActivateLevel();
    currentGameState = GameState::Playing;
    // Read once per scene start. PlayerRaceEnded checks it as well, so without the flow the finish
    // of the race brings up no level screen.
    flowActive_ = GameManager::Instance().careerLevelChosen;
    if (!flowActive_) {
        Debug::Log(
            "No career level was chosen: the race runs without the level's clock and screens");
        if (levelTimer && levelTimer->gameObject()->parent())
            levelTimer->gameObject()->parent()->SetActive(false);
        return;
    }

    if (levelTimer) {
        engine::GameObject* panel = levelTimer->gameObject()->parent();
        // `played` is -1 when there are no levels, so it is tested before it is used as an index.
        const bool timed = played >= 0 && levels[static_cast<std::size_t>(played)].isTimeBased;
        if (timed) {
            startTimer = true;
            // 2.5 minutes become 150 s.
            timer = levels[static_cast<std::size_t>(played)].timeInMinutes * 60.0f;
        }
        if (panel) panel->SetActive(timed);
    }
    LogEvent(LevelRules::LevelEvent(currentLvl + 1, "start"));
}

void GameplayController::ActivateLevel() {
    if (levels.empty()) {
        Debug::Log(kNoLevels);
        return;
    }
    // Start has already brought currentLvl into the list's range, so exactly one index matches and
    // the content of the others is destroyed. Entries without a content object are skipped.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        engine::GameObject* content = levels[i].levelObject.get();
        if (!content) continue;
        if (static_cast<int>(i) == currentLvl)
            content->SetActive(true);
        else
            engine::Object::Destroy(content);
    }
}

void GameplayController::Update() {
    if (currentGameState != GameState::Playing || !startTimer) return;
    timer -= engine::Time::deltaTime();
    if (levelTimer) levelTimer->text = LevelRules::CountdownText(timer);
    // Time-out: no delay, reason 0. LevelFailed moves the state away from Playing, so the next
    // Update returns at its first line and the level fails only once.
    if (timer <= 0.0f) LevelFailed(0.0f, 0);
}

void GameplayController::PlayerRaceEnded(int rank) {
    if (!flowActive_) return;
    // Falls back to the tag when no player is known yet; LevelCompleteRoutine needs the object to
    // silence its sounds.
    if (!spawnedPlayer) spawnedPlayer = engine::GameObject::FindWithTag("Player");
    StartCoroutine(RaceEndedRoutine(rank));
}

engine::Routine GameplayController::RaceEndedRoutine(int rank) {
    // A race manager that is gone also ends the wait, so the routine does not hang on a race that
    // no longer exists.
    auto raceOver = engine::WaitUntil([] {
        const RaceManager* race = RaceManager::instance.get();
        return !race || race->_raceState == RaceState::Complete ||
               race->_raceState == RaceState::KnockedOut;
    });
    co_await raceOver;
    // Rank 1 wins. Rank 0 stands for a knock-out and picks reason 2; any other rank, such as 3, is
    // a lost race with reason 1.
    if (rank == 1)
        LevelComplete(resultsDelay);
    else
        LevelFailed(resultsDelay, rank == 0 ? 2 : 1);
}

void GameplayController::LevelFailed(float callDelay, int reasonIndex) {
    // A level that is already decided ignores further results, such as the bike crossing the line
    // after a time-out.
    if (currentGameState != GameState::Playing) return;
    StartCoroutine(LevelFailedRoutine(callDelay, reasonIndex));
    currentGameState = GameState::Failed;
}

engine::Routine GameplayController::LevelFailedRoutine(float callDelay, int reasonIndex) {
    if (levelFailSfx) levelFailSfx->Play();
    // The delay comes before time is stopped, so the race can still move while its results are up.
    co_await engine::WaitForSeconds(callDelay);
    engine::Time::SetTimeScale(0.0f);
    if (levelFailedScreen) {
        levelFailedScreen->SetActive(true);
        if (engine::GameObject* reason =
                Helper::FindChild(levelFailedScreen.get(), "LevelFailReason"))
            if (auto* text = reason->GetComponent<engine::ui::Text>())
                text->text =
                    reasonIndex >= 0 && reasonIndex < static_cast<int>(levelFailReasons.size())
                        ? levelFailReasons[static_cast<std::size_t>(reasonIndex)]
                        : std::string();
    }
    // Must follow the activation of the screen, because only active buttons are considered.
    Helper::SelectFirstButton(levelFailedScreen.get());
    LogEvent(LevelRules::LevelEvent(currentLvl + 1, "failed"));
    StartupAds::ShowInterstitial(kAdSceneIndex);
}

void GameplayController::LevelComplete(float callDelay) {
    if (currentGameState != GameState::Playing) return;
    StartCoroutine(LevelCompleteRoutine(callDelay));
    currentGameState = GameState::Won;
}

engine::Routine GameplayController::LevelCompleteRoutine(float callDelay) {
    if (levelCompleteSfx) levelCompleteSfx->Play();
    co_await engine::WaitForSeconds(callDelay);
    engine::Time::SetTimeScale(0.0f);
    if (levelCompleteScreen) levelCompleteScreen->SetActive(true);
    if (spawnedPlayer)
        for (engine::AudioSource* source :
             spawnedPlayer->GetComponentsInChildren<engine::AudioSource>())
            source->SetEnabled(false);
    const int count = static_cast<int>(levels.size());
    // On the last level there is nothing to go on to: with 5 levels, index 4 hides the button.
    // This happens before SelectFirstButton, so the hidden button does not get the focus.
    if (levelCompleteScreen && currentLvl >= count - 1)
        if (engine::GameObject* next = Helper::FindChild(levelCompleteScreen.get(), "Next"))
            next->SetActive(false);
    // Without levels currentLvl keeps the stored number and may lie outside the list; the reward
    // is then 0.
    const int reward = currentLvl >= 0 && currentLvl < count
                           ? levels[static_cast<std::size_t>(currentLvl)].coinsReward
                           : 0;
    Helper::SelectFirstButton(levelCompleteScreen.get());
    // Raised before CompleteLevel adds the reward, so a listener that reads the record during this
    // call still finds the old coin total.
    onCoinsEarned.Invoke(reward);
    GameDataManager& career = GameDataManager::Instance();
    if (LevelRules::CompleteLevel(career.gameData, reward)) career.SaveProgress();
    // The completion event counts levels from 0, unlike the start and failed events.
    LogEvent(LevelRules::LevelEvent(currentLvl, "complete"));
    StartupAds::ShowInterstitial(kAdSceneIndex);
}

// The state stays Playing, so ResumeGame only has to restore the time scale and hide the screen.
void GameplayController::PauseGame() {
    engine::Time::SetTimeScale(0.0f);
    if (pauseScreen) pauseScreen->SetActive(true);
    Helper::SelectFirstButton(pauseScreen.get());
    LogEvent("pause_level");
    StartupAds::ShowInterstitial(kAdSceneIndex);
}

void GameplayController::ResumeGame() {
    engine::Time::SetTimeScale(1.0f);
    if (pauseScreen) pauseScreen->SetActive(false);
}

// Brings the index into range the same way Start does, so the keys name a level that exists.
// Without levels no key is written and the fallback is returned; a level without a track still
// gets its keys written but loads the fallback.
std::string GameplayController::PrepareLevel(int index, const std::string& fallback) const {
    const int level = LevelRules::LevelToPlay(index, static_cast<int>(levels.size()));
    if (level < 0) return fallback;
    const LevelInfo& info = levels[static_cast<std::size_t>(level)];
    const int bike = BikeRoster::RiddenBike(GameDataManager::Instance().gameData);
    // A bike index past the last template is still written to the keys, with an empty name.
    const std::string bikeName = bike < static_cast<int>(playerTemplates.size())
                                     ? playerTemplates[static_cast<std::size_t>(bike)].name()
                                     : std::string();
    CareerRace::WriteRaceKeys(info, level, bike, bikeName);
    return info.track.empty() ? fallback : info.track;
}

void GameplayController::Next() {
    const int next = currentLvl + 1;
    // With 5 levels, going on from index 4 gives 5, which loads nextSceneName and leaves the race
    // keys as they are.
    if (next >= static_cast<int>(levels.size())) {
        LoadScene(nextSceneName);
        return;
    }
    LoadScene(PrepareLevel(next, nextSceneName));
}

void GameplayController::ReplayLevel() {
    // The race moved "SelectedTrack" on after a win: the keys are written again
    // for this level, so the reload plays it and not the next one.
    PrepareLevel(currentLvl, "");
    // The track returned by PrepareLevel is not used: a replay reloads the scene that is running.
    LoadScene(engine::SceneManager::GetActiveScene().name);
}

void GameplayController::GotoMainMenu() {
    LoadScene("MainMenu");
}

void GameplayController::LoadScene(const std::string& scene) {
    // The pause and result screens leave time stopped, so it is restored before the loading
    // coroutine starts.
    engine::Time::SetTimeScale(1.0f);
    StartCoroutine(
        LoadSceneWithProgress(scene, {loadingScreen, loadingBarFg, loadingPercentageText}));
}

void GameplayController::SpawnPlayer() {
    const int bike = GameDataManager::Instance().gameData.currentPlayer;
    // A bad index or an empty template leaves spawnedPlayer as it was.
    if (bike < 0 || bike >= static_cast<int>(playerTemplates.size()) ||
        !playerTemplates[static_cast<std::size_t>(bike)]) {
        Debug::LogWarning("SpawnPlayer: bike " + std::to_string(bike) + " has no template");
        return;
    }
    // Gives -1 when there are no levels. In that case, or when the level names no spawn point, the
    // bike is created without an explicit position.
    const int level = LevelRules::LevelToPlay(currentLvl, static_cast<int>(levels.size()));
    const engine::Transform* at =
        level >= 0 ? levels[static_cast<std::size_t>(level)].spawnPosition.get() : nullptr;
    const auto& bikeTemplate = playerTemplates[static_cast<std::size_t>(bike)];
    spawnedPlayer = at ? engine::Instantiate(bikeTemplate, at->position(), at->rotation())
                       : engine::Instantiate(bikeTemplate);
}

}
