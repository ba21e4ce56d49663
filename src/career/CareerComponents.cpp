#include "career/CareerComponents.h"

#include "career/Consent.h"
#include "career/DontDestroy.h"
#include "career/EnableDisableEventHandler.h"
#include "career/MainMenu.h"
#include "career/ScreenFader.h"
#include "career/SoundManager.h"
#include "career/SplashScreen.h"
#include "career/ToggleOnClick.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/UIMethodRegistry.h"

namespace leanline {

void RegisterCareerComponents() {
    using engine::ComponentRegistry;
    using engine::ui::UIMethodRegistry;
    ComponentRegistry::Register<DontDestroy>("DontDestroy");
    ComponentRegistry::Register<EnableDisableEventHandler>("EnableDisableEventHandler");
    ComponentRegistry::Register<ToggleOnClick>("ToggleOnClick");
    ComponentRegistry::Register<ScreenFader>("ScreenFader");
    ComponentRegistry::Register<Vantor::SoundManager>("SoundManager");
    ComponentRegistry::Register<Consent>("Consent");
    ComponentRegistry::Register<SplashScreen>("SplashScreen");
    ComponentRegistry::Register<MainMenu>("MainMenu");
    UIMethodRegistry::Register<Consent>("Consent", "GiveConsent", &Consent::GiveConsent);
    UIMethodRegistry::Register<Consent>("Consent", "LoadNextScene", &Consent::LoadNextScene);
    UIMethodRegistry::Register<Consent>("Consent", "OpenPrivacyLink", &Consent::OpenPrivacyLink);
    UIMethodRegistry::Register<MainMenu>("MainMenu", "PlayBtnClick", &MainMenu::PlayBtnClick);
    UIMethodRegistry::Register<MainMenu>("MainMenu", "RateUsBtnClick", &MainMenu::RateUsBtnClick);
    UIMethodRegistry::Register<MainMenu>("MainMenu", "MoreAppsBtnClick",
                                         &MainMenu::MoreAppsBtnClick);
    UIMethodRegistry::Register<MainMenu>("MainMenu", "ExitGame", &MainMenu::ExitGame);
    UIMethodRegistry::Register<EnableDisableEventHandler>(
        "EnableDisableEventHandler", "SetTimeScale", &EnableDisableEventHandler::SetTimeScale);
}

}
