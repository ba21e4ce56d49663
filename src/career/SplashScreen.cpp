#include "career/SplashScreen.h"

#include "career/StartupAds.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/render/QualitySettings.h"
#include "race/PreferenceKeys.h"

namespace leanline {

void SplashScreen::Start() {
    StartCoroutine(StartRoutine());
}

engine::Routine SplashScreen::StartRoutine() {
    engine::Time::SetTimeScale(1.0f);
    engine::Application::SetTargetFrameRate(60);
    engine::Application::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // The player's graphics quality holds from the first screen on, whichever way
    // the game then goes to a race; costly changes too (multisampling), as
    // nothing is on the screen yet to stutter.
    if (auto level = engine::PlayerPrefs::TryGetInt(PreferenceKeys::GraphicLevel.name))
        engine::QualitySettings::SetQualityLevel(*level, true);
    co_await engine::WaitForSeconds(startingDelay);
    StartupAds::ShowBanner(StartupAds::kMainMenuSceneIndex);
    engine::SceneManager::LoadSceneAsync(nextSceneName);
}

}
