#include "career/CareerComponents.h"

#include "career/Consent.h"
#include "career/DontDestroy.h"
#include "career/EnableDisableEventHandler.h"
#include "career/MainMenu.h"
#include "career/ScreenFader.h"
#include "career/SoundManager.h"
#include "career/SplashScreen.h"
#include "career/ToggleOnClick.h"
#include "platform/ui/UIMethodRegistry.h"
#include "race/RegisterComponent.h"

namespace leanline {

void RegisterCareerComponents() {
    using engine::ui::UIMethodRegistry;
    RegisterComponent<DontDestroy>();
    RegisterComponent<EnableDisableEventHandler>();
    RegisterComponent<ToggleOnClick>();
    RegisterComponent<ScreenFader>();
    RegisterComponent<Vantor::SoundManager>();
    RegisterComponent<Consent>();
    RegisterComponent<SplashScreen>();
    RegisterComponent<MainMenu>();
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "GiveConsent", &Consent::GiveConsent);
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "LoadNextScene",
                                        &Consent::LoadNextScene);
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "OpenPrivacyLink",
                                        &Consent::OpenPrivacyLink);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "PlayBtnClick",
                                         &MainMenu::PlayBtnClick);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "RateUsBtnClick",
                                         &MainMenu::RateUsBtnClick);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "MoreAppsBtnClick",
                                         &MainMenu::MoreAppsBtnClick);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "ExitGame", &MainMenu::ExitGame);
    UIMethodRegistry::Register<EnableDisableEventHandler>(EnableDisableEventHandler::kTypeName,
                                                          "SetTimeScale",
                                                          &EnableDisableEventHandler::SetTimeScale);
}

}
