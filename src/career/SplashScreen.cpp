#include "career/SplashScreen.h"

#include "career/StartupAds.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/data/SceneManager.h"

namespace leanline {

void SplashScreen::Start() {
    StartCoroutine(StartRoutine());
}

engine::Routine SplashScreen::StartRoutine() {
    engine::Time::SetTimeScale(1.0f);
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    co_await engine::WaitForSeconds(startingDelay);
    StartupAds::ShowBanner(StartupAds::kMainMenuSceneIndex);
    engine::SceneManager::LoadSceneAsync(nextSceneName);
}

}
