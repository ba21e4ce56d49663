/*
 * Prepares the main menu's links, ads and coin balance on start, watches Escape for the exit
 * dialog, and answers the buttons by loading a scene, opening a link or quitting. The store
 * address is kept from Start, so the rate button needs no file read of its own.
 */
#include "career/MainMenu.h"

#include "career/GameDataManager.h"
#include "career/LinkSettings.h"
#include "career/ScreenFader.h"
#include "career/StartupAds.h"
#include "platform/core/Application.h"
#include "platform/input/Input.h"
#include "platform/ui/NumberFormat.h"
#include "race/RaceAnalyticsSeam.h"

namespace leanline {

void MainMenu::Start() {
    LinkSettings links = LinkSettings::Load();
    // An address set on the component wins over the one in the file.
    if (moreAppsUrl.empty()) moreAppsUrl = links.moreAppsUrl;
    storeAppPageUrl_ = links.storeAppPageUrl;
    if (ScreenFader* fader = ScreenFader::Instance()) fader->FadeOut(1.0f, nullptr, true);
    StartupAds::ShowBanner(StartupAds::kMainMenuSceneIndex);
    StartupAds::ShowInterstitial(StartupAds::kMainMenuSceneIndex);
    // The career record is read (and a damaged one found) as the menu opens.
    const GameData& career = GameDataManager::Instance().gameData;
    if (coinsText) coinsText->text = engine::NumberFormat::FormatN0(career.coins);
}

void MainMenu::Update() {
    // GetKey stays true while the key is held, so the activeSelf test is what keeps the dialog and
    // the ad from being triggered again on each frame.
    if (engine::Input::GetKey(engine::KeyCode::Escape) && exitDialog && !exitDialog->activeSelf()) {
        exitDialog->SetActive(true);
        StartupAds::ShowInterstitial(StartupAds::kMainMenuSceneIndex);
    }
}

void MainMenu::PlayBtnClick() {
    StartCoroutine(
        LoadSceneWithProgress(nextSceneName, {loadingScreen, loadingBarFg, loadingPercentageText}));
}

void MainMenu::CareerBtnClick() {
    StartCoroutine(LoadSceneWithProgress(careerSceneName,
                                         {loadingScreen, loadingBarFg, loadingPercentageText}));
}

void MainMenu::RateUsBtnClick() {
    // The analytics channel the analytics subsystem installs; none: dropped.
    if (RaceAnalyticsSeam::logEvent) RaceAnalyticsSeam::logEvent("rate_us_main_menu", "", "");
    // Tested before the identifier is appended, because the joined text would no longer be empty.
    if (!storeAppPageUrl_.empty())
        LinkSettings::OpenWebAddress(storeAppPageUrl_ + engine::Application::identifier());
}

void MainMenu::MoreAppsBtnClick() {
    LinkSettings::OpenWebAddress(moreAppsUrl);
}

void MainMenu::ExitGame() {
    engine::Application::Quit(0);
}

}
