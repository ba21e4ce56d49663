/*
 * Shows the loading panel, then polls an asynchronous scene load once per frame and copies its
 * progress to the bar and the text.
 */
#include "career/LoadingRoutine.h"

#include "platform/data/SceneManager.h"

namespace leanline {

namespace {

void ShowProgress(const LoadingScreen& screen, float progress) {
    if (screen.loadingBarFg) screen.loadingBarFg->fillAmount = progress;
    // The cast truncates instead of rounding: a progress of 0.456 reads 45%.
    if (screen.loadingPercentageText)
        screen.loadingPercentageText->text = std::to_string(static_cast<int>(progress * 100)) + "%";
}

}

// Parameters are taken by value because the coroutine outlives the caller's arguments.
engine::Routine LoadSceneWithProgress(std::string scene, LoadingScreen screen) {
    if (screen.loadingScreen) screen.loadingScreen->SetActive(true);
    ShowProgress(screen, 0.0f);
    auto load = engine::SceneManager::LoadSceneAsync(scene);
    while (!load->isDone()) {
        ShowProgress(screen, load->progress());
        co_await engine::NextFrame();
    }
    if (load->failed() && screen.loadingScreen) screen.loadingScreen->SetActive(false);
}

}
