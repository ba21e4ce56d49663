/*
 * Fills the level grid once, in Start, and afterwards only reacts to clicks. One pass over the
 * buttons decides from the saved count of unlocked levels which ones are open, and only those
 * receive a click handler. A click stores the level index in the career record, lets the gameplay
 * controller in the template prepare the level, saves, and hands the resulting scene name to the
 * shared loading routine.
 */
#include "career/LevelSelection.h"

#include "career/GameDataManager.h"
#include "career/GameplayController.h"
#include "career/LoadingRoutine.h"
#include "career/ScreenFader.h"
#include "career/StartupAds.h"
#include "platform/core/Debug.h"
#include "race/RaceAnalyticsSeam.h"

namespace leanline {

void LevelSelection::Start() {
    if (ScreenFader* fader = ScreenFader::Instance()) fader->FadeOut(1.0f, nullptr, true);
    SetUpLevelButtons();
    if (availableCoinsText)
        availableCoinsText->text = std::to_string(GameDataManager::Instance().gameData.coins);
    StartupAds::ShowInterstitial(kAdSceneIndex);
    if (RaceAnalyticsSeam::logEvent) RaceAnalyticsSeam::logEvent("level_selection_start", "", "");
}

void LevelSelection::SetUpLevelButtons() {
    const int unlocked = GameDataManager::Instance().gameData.unlockedLevels;
    for (std::size_t i = 0; i < levelButtons.size(); ++i) {
        engine::ui::Button* button = levelButtons[i].get();
        if (!button) continue;
        const int level = static_cast<int>(i);
        // With unlockedLevels at 3, indices 0 to 2 are open and show 1 to 3, and index 3 onwards
        // is locked. With useLocks off, all are open.
        const bool locked = useLocks && level >= unlocked;
        engine::GameObject& go = *button->gameObject();
        button->interactable = !locked;
        if (engine::Transform* lock =
                go.transform()->childCount() > 0 ? go.transform()->GetChild(0) : nullptr)
            lock->gameObject()->SetActive(locked);
        if (auto* number = go.GetComponentInChildren<engine::ui::Text>(true))
            number->text = locked ? "" : std::to_string(level + 1);
        // The index is captured by value, because the loop is long over when the click arrives.
        if (!locked) button->onClick.AddListener([this, level] { PlayLevel(level); });
    }
}

void LevelSelection::PlayLevel(int levelIndex) {
    GameDataManager& career = GameDataManager::Instance();
    career.gameData.currentLevel = levelIndex;
    // Remains the scene to load when the template has no controller; otherwise PrepareLevel's
    // result replaces it.
    std::string scene = nextSceneName;
    const engine::GameObject* root = levelsTemplate ? levelsTemplate->root() : nullptr;
    if (const auto* levels =
            root ? root->GetComponentInChildren<GameplayController>(true) : nullptr)
        scene = levels->PrepareLevel(levelIndex, nextSceneName);
    else
        engine::Debug::LogWarning(
            "LevelSelection: no gameplay controller in the levels template; "
            "loading " +
            nextSceneName + " with the race's own settings");
    // The chosen bike and level reach the file with this save.
    career.SaveProgress();
    Load(scene);
    StartupAds::ShowInterstitial(kAdSceneIndex);
}

void LevelSelection::BackBtnClick() {
    Load(previousSceneName);
}

void LevelSelection::Load(const std::string& scene) {
    StartCoroutine(
        LoadSceneWithProgress(scene, {loadingScreen, loadingBarFg, loadingPercentageText}));
}

}
