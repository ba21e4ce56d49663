#include "career/CareerComponents.h"

#include "career/Consent.h"
#include "career/DontDestroy.h"
#include "career/EnableDisableEventHandler.h"
#include "career/GameplayController.h"
#include "career/LevelSelection.h"
#include "career/MainMenu.h"
#include "career/PlayerSelection.h"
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
    RegisterComponent<GameplayController>();
    RegisterComponent<LevelSelection>();
    RegisterComponent<PlayerSelection>();
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "GiveConsent", &Consent::GiveConsent);
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "LoadNextScene",
                                        &Consent::LoadNextScene);
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "OpenPrivacyLink",
                                        &Consent::OpenPrivacyLink);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "PlayBtnClick",
                                         &MainMenu::PlayBtnClick);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "CareerBtnClick",
                                         &MainMenu::CareerBtnClick);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "RateUsBtnClick",
                                         &MainMenu::RateUsBtnClick);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "MoreAppsBtnClick",
                                         &MainMenu::MoreAppsBtnClick);
    UIMethodRegistry::Register<MainMenu>(MainMenu::kTypeName, "ExitGame", &MainMenu::ExitGame);
    using GC = GameplayController;
    UIMethodRegistry::Register<GC>(GC::kTypeName, "LevelComplete", &GC::LevelComplete);
    UIMethodRegistry::Register<GC>(GC::kTypeName, "PauseGame", &GC::PauseGame);
    UIMethodRegistry::Register<GC>(GC::kTypeName, "ResumeGame", &GC::ResumeGame);
    UIMethodRegistry::Register<GC>(GC::kTypeName, "Next", &GC::Next);
    UIMethodRegistry::Register<GC>(GC::kTypeName, "ReplayLevel", &GC::ReplayLevel);
    UIMethodRegistry::Register<GC>(GC::kTypeName, "GotoMainMenu", &GC::GotoMainMenu);
    UIMethodRegistry::Register<GC>(GC::kTypeName, "SpawnPlayer", &GC::SpawnPlayer);
    UIMethodRegistry::Register<LevelSelection>(LevelSelection::kTypeName, "PlayLevel",
                                               &LevelSelection::PlayLevel);
    UIMethodRegistry::Register<LevelSelection>(LevelSelection::kTypeName, "BackBtnClick",
                                               &LevelSelection::BackBtnClick);
    using PS = PlayerSelection;
    UIMethodRegistry::Register<PS>(PS::kTypeName, "NextPlayer", &PS::NextPlayer);
    UIMethodRegistry::Register<PS>(PS::kTypeName, "PreviousPlayer", &PS::PreviousPlayer);
    UIMethodRegistry::Register<PS>(PS::kTypeName, "BuyCurrentPlayerWithCoins",
                                   &PS::BuyCurrentPlayerWithCoins);
    UIMethodRegistry::Register<PS>(PS::kTypeName, "PlayBtnClick", &PS::PlayBtnClick);
    UIMethodRegistry::Register<PS>(PS::kTypeName, "BackBtnClick", &PS::BackBtnClick);
    UIMethodRegistry::Register<EnableDisableEventHandler>(EnableDisableEventHandler::kTypeName,
                                                          "SetTimeScale",
                                                          &EnableDisableEventHandler::SetTimeScale);
}

}
