#pragma once

#include <string>

#include "career/LoadingRoutine.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace leanline {

// The main menu: play, rate, more apps and exit, with the exit dialog also on
// the back button (Escape), and the career coin balance.
class MainMenu : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "MainMenu";
    std::string nextSceneName;
    // The career's first screen (bike selection).
    std::string careerSceneName;
    // Empty: the address of assets/config/links.json.
    std::string moreAppsUrl;
    engine::Ref<engine::GameObject> exitDialog;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::ui::Image> loadingBarFg;
    engine::Ref<engine::ui::Text> loadingPercentageText;  // optional
    // Shows the career coin balance; optional.
    engine::Ref<engine::ui::Text> coinsText;

    static void Reflect(engine::FieldList<MainMenu>& f) {
        f.Field("nextSceneName", &MainMenu::nextSceneName);
        f.Field("careerSceneName", &MainMenu::careerSceneName);
        f.Field("moreAppsUrl", &MainMenu::moreAppsUrl);
        f.Field("exitDialog", &MainMenu::exitDialog);
        f.Field("loadingScreen", &MainMenu::loadingScreen);
        f.Field("loadingBarFg", &MainMenu::loadingBarFg);
        f.Field("loadingPercentageText", &MainMenu::loadingPercentageText);
        f.Field("coinsText", &MainMenu::coinsText);
    }

    void Start() override;
    void Update() override;

    void PlayBtnClick();
    void CareerBtnClick();
    void RateUsBtnClick();
    void MoreAppsBtnClick();
    void ExitGame();

private:
    std::string storeAppPageUrl_;
};

}
