/*
 * Makes the career screens reachable from scene data. One function registers the component types
 * and then ties method names to member functions, each under its type's kTypeName. A
 * scene-authored call names its target as text, so being public in C++ is not enough: the method
 * also needs an entry like the ones here. Components without such calls have only the type line.
 * Every type is registered ahead of its methods.
 */
#include "career/CareerComponents.h"

#include "career/Consent.h"
#include "career/DontDestroy.h"
#include "career/EnableDisableEventHandler.h"
#include "career/GameplayController.h"
#include "career/LevelSelection.h"
#include "career/MainMenu.h"
#include "career/MenuManager.h"
#include "career/PlayerSelection.h"
#include "career/ScreenFader.h"
#include "career/SoundManager.h"
#include "career/SplashScreen.h"
#include "career/ToggleOnClick.h"
#include "career/TutorialGuide.h"
#include "platform/ui/UIMethodRegistry.h"
#include "race/RegisterComponent.h"

namespace leanline {

// The two kinds of registration do different jobs: one makes a type known, the other makes a
// single method callable by name. A new component needs the first, and each method that a screen
// calls needs its own line of the second.
void RegisterCareerComponents() {
    using engine::ui::UIMethodRegistry;
    RegisterComponent<DontDestroy>();
    RegisterComponent<EnableDisableEventHandler>();
    RegisterComponent<ToggleOnClick>();
    RegisterComponent<ScreenFader>();
    // SoundManager sits in the namespace Vantor, unlike its neighbours, so the qualifier has to
    // stay.
    RegisterComponent<Vantor::SoundManager>();
    RegisterComponent<Consent>();
    RegisterComponent<SplashScreen>();
    RegisterComponent<MainMenu>();
    RegisterComponent<GameplayController>();
    RegisterComponent<LevelSelection>();
    RegisterComponent<PlayerSelection>();
    // GiveConsent only stores the answer and LoadNextScene only leaves the screen, so a button
    // that accepts and moves on has to call both, storing first. GiveConsent takes a bool, which
    // the calling event must supply; with false it does nothing.
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "GiveConsent", &Consent::GiveConsent);
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "LoadNextScene",
                                        &Consent::LoadNextScene);
    // Opening the link changes neither the stored answer nor the scene, so the player can read the
    // policy and still decide afterwards.
    UIMethodRegistry::Register<Consent>(Consent::kTypeName, "OpenPrivacyLink",
                                        &Consent::OpenPrivacyLink);
    // The type name is part of each entry, which lets screens share method names: PlayBtnClick is
    // registered here and again for PlayerSelection, and ExitGame here and again for MenuManager.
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
    // The text is the name that scene data uses and the pointer is the C++ member, and this line
    // is what joins them. Renaming the member and its pointer alone keeps the buttons working,
    // while changing the text cuts off any button that still carries the old name.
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
    // The short aliases only save space. Entries are filed under kTypeName, so an alias can be
    // renamed without touching scene data.
    UIMethodRegistry::Register<PS>(PS::kTypeName, "NextPlayer", &PS::NextPlayer);
    UIMethodRegistry::Register<PS>(PS::kTypeName, "PreviousPlayer", &PS::PreviousPlayer);
    UIMethodRegistry::Register<PS>(PS::kTypeName, "BuyCurrentPlayerWithCoins",
                                   &PS::BuyCurrentPlayerWithCoins);
    UIMethodRegistry::Register<PS>(PS::kTypeName, "PlayBtnClick", &PS::PlayBtnClick);
    UIMethodRegistry::Register<PS>(PS::kTypeName, "BackBtnClick", &PS::BackBtnClick);
    // TutorialGuide has only its type line, as no method of it is bound by name here.
    // MenuManager's type line comes first and its methods follow.
    RegisterComponent<MenuManager>();
    RegisterComponent<TutorialGuide>();
    // The template argument, the kTypeName and the member pointer must all come from the same
    // class. The type name is plain text to the compiler, so a copied line that keeps another
    // class's kTypeName still builds but files the method under the wrong component.
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "VehicleSelect",
                                            &MenuManager::VehicleSelect);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "TrackSelect",
                                            &MenuManager::TrackSelect);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "Customize",
                                            &MenuManager::Customize);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "Settings",
                                            &MenuManager::Settings);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "Back", &MenuManager::Back);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "NextArrow",
                                            &MenuManager::NextArrow);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "PreviousArrow",
                                            &MenuManager::PreviousArrow);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "ChooseVehicle",
                                            &MenuManager::ChooseVehicle);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "Buy", &MenuManager::Buy);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "AcceptPrompt",
                                            &MenuManager::AcceptPrompt);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "ClosePromptPanel",
                                            &MenuManager::ClosePromptPanel);
    // Play and Play_FreeMode are separate entries, as are TrackSelect and TrackSelect_FreeMode, so
    // a button chooses between them by the name it carries and not by an argument.
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "Play", &MenuManager::Play);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "Play_FreeMode",
                                            &MenuManager::Play_FreeMode);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SelectCareerMode",
                                            &MenuManager::SelectCareerMode);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SelectFreeMode",
                                            &MenuManager::SelectFreeMode);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "ApplyCustomizationChanges",
                                            &MenuManager::ApplyCustomizationChanges);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "KeyboardBackspace",
                                            &MenuManager::KeyboardBackspace);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "KeyboardDone",
                                            &MenuManager::KeyboardDone);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "RateUs", &MenuManager::RateUs);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "MoreGames",
                                            &MenuManager::MoreGames);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "ExitGame",
                                            &MenuManager::ExitGame);
    // The Select methods for race type, difficulty, lap count and AI count have Adjust
    // counterparts further down. They are different members with their own entries, so removing
    // one as a duplicate would break the controls bound to it.
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SelectRaceType",
                                            &MenuManager::SelectRaceType);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SelectAiDifficulty",
                                            &MenuManager::SelectAiDifficulty);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SelectLapCount",
                                            &MenuManager::SelectLapCount);
    // The spelling differs from its counterpart: AICount here, but AiCount in AdjustAiCount. Scene
    // data has to spell each name as its own line does.
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SelectAICount",
                                            &MenuManager::SelectAICount);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "TrackSelect_FreeMode",
                                            &MenuManager::TrackSelect_FreeMode);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "AdjustRaceType",
                                            &MenuManager::AdjustRaceType);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "AdjustLaps",
                                            &MenuManager::AdjustLaps);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "AdjustAiCount",
                                            &MenuManager::AdjustAiCount);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "AdjustAiDifficulty",
                                            &MenuManager::AdjustAiDifficulty);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SelectColor",
                                            &MenuManager::SelectColor);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SelectRim",
                                            &MenuManager::SelectRim);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SetVolume",
                                            &MenuManager::SetVolume);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SetPlayerName",
                                            &MenuManager::SetPlayerName);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SetGraphicLevel",
                                            &MenuManager::SetGraphicLevel);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SetTouchSteer",
                                            &MenuManager::SetTouchSteer);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SetTiltSteer",
                                            &MenuManager::SetTiltSteer);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "SetAutoAcceleration",
                                            &MenuManager::SetAutoAcceleration);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "KeyboardType",
                                            &MenuManager::KeyboardType);
    UIMethodRegistry::Register<MenuManager>(MenuManager::kTypeName, "ShowPloverInterstitial",
                                            &MenuManager::ShowPloverInterstitial);
    // Bound so that the component's own enable and disable events can call it: a panel can set 0
    // when shown and 1 when hidden without code of its own. The parameter is a float, so each
    // event entry has to carry the value.
    UIMethodRegistry::Register<EnableDisableEventHandler>(EnableDisableEventHandler::kTypeName,
                                                          "SetTimeScale",
                                                          &EnableDisableEventHandler::SetTimeScale);
}

}
