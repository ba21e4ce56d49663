#include "app/GameComponents.h"

#include <mutex>

#include "app/DemoControls.h"
#include "app/DemoMover.h"
#include "camera/CameraManager.h"
#include "camera/CinematicCamera.h"
#include "camera/OrbitAroundCamera.h"
#include "camera/PlayerCamera.h"
#include "control/InputManager.h"
#include "control/MobileControlManager.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "control/UIButton.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/UIMethodRegistry.h"
#include "race/Brakezone.h"
#include "race/Checkpoint.h"
#include "race/CheckpointContainer.h"
#include "race/ChildCameraPosition.h"
#include "race/DataLoader.h"
#include "race/DriftPointController.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RaceRules.h"
#include "race/RankManager.h"
#include "race/SpawnpointContainer.h"
#include "race/Statistics.h"
#include "race/TimeTrialConfig.h"
#include "race/TrackSpawner.h"
#include "race/WaypointCircuit.h"
#include "race_ui/AutoType.h"
#include "race_ui/DelayedCounter.h"
#include "race_ui/GaugeKeyLabel.h"
#include "race_ui/MenuSceneActions.h"
#include "race_ui/RaceUI.h"
#include "race_ui/TextAlpha.h"
#include "race_ui/TextBacking.h"
#include "vehicle/Motorbike_Controller.h"
#include "vehicle/NitroManager.h"
#include "vehicle/Skidmark.h"
#include "vehicle/SurfaceManager.h"
#include "vehicle/VehicleNitro.h"
#include "vehicle/Wheels.h"

namespace leanline {

void RegisterGameComponents() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        using engine::ComponentRegistry;
        ComponentRegistry::Register<RaceManager>("RaceManager");
        ComponentRegistry::Register<DataLoader>("DataLoader");
        ComponentRegistry::Register<Statistics>("Statistics");
        ComponentRegistry::Register<WaypointCircuit>("WaypointCircuit");
        ComponentRegistry::Register<ProgressTracker>("ProgressTracker");
        ComponentRegistry::Register<Checkpoint>("Checkpoint");
        ComponentRegistry::Register<CheckpointContainer>("CheckpointContainer");
        ComponentRegistry::Register<SpawnpointContainer>("SpawnpointContainer");
        ComponentRegistry::Register<Brakezone>("Brakezone");
        ComponentRegistry::Register<ChildCameraPosition>("ChildCameraPosition");
        ComponentRegistry::Register<TrackSpawner>("TrackSpawner");
        ComponentRegistry::Register<RankManager>("RankManager");
        ComponentRegistry::Register<TimeTrialConfig>("TimeTrialConfig");
        ComponentRegistry::Register<DriftPointController>("DriftPointController");
        ComponentRegistry::Register<CameraManager>("CameraManager");
        ComponentRegistry::Register<PlayerCamera>("PlayerCamera");
        ComponentRegistry::Register<CinematicCamera>("CinematicCamera");
        ComponentRegistry::Register<OrbitAroundCamera>("OrbitAroundCamera");
        ComponentRegistry::Register<DemoMover>("DemoMover");
        ComponentRegistry::Register<DemoControls>("DemoControls");
        ComponentRegistry::Register<Motorbike_Controller>("Motorbike_Controller");
        ComponentRegistry::Register<Wheels>("Wheels");
        ComponentRegistry::Register<SurfaceManager>("SurfaceManager");
        ComponentRegistry::Register<Skidmark>("Skidmark");
        ComponentRegistry::Register<NitroManager>("NitroManager");
        ComponentRegistry::Register<VehicleNitro>("VehicleNitro");
        ComponentRegistry::Register<InputManager>("InputManager");
        ComponentRegistry::Register<PlayerControl>("PlayerControl");
        ComponentRegistry::Register<UIButton>("UIButton");
        ComponentRegistry::Register<MobileControlManager>("MobileControlManager");
        ComponentRegistry::Register<OpponentControl>("OpponentControl");
        ComponentRegistry::Register<RaceUI>("RaceUI");
        ComponentRegistry::Register<DelayedCounter>("DelayedCounter");
        ComponentRegistry::Register<AutoType>("AutoType");
        ComponentRegistry::Register<TextAlpha>("TextAlpha");
        ComponentRegistry::Register<TextBacking>("TextBacking");
        ComponentRegistry::Register<GaugeKeyLabel>("GaugeKeyLabel");
        ComponentRegistry::Register<MenuSceneActions>("MenuSceneActions");
        using engine::ui::UIMethodRegistry;
        UIMethodRegistry::Register<RaceUI>("RaceUI", "PauseResume", &RaceUI::PauseResume);
        UIMethodRegistry::Register<RaceUI>("RaceUI", "Restart", &RaceUI::Restart);
        UIMethodRegistry::Register<RaceUI>("RaceUI", "Next", &RaceUI::Next);
        UIMethodRegistry::Register<RaceUI>("RaceUI", "Exit", &RaceUI::Exit);
        UIMethodRegistry::Register<RaceUI>("RaceUI", "StartCountDown", &RaceUI::StartCountDown);
        UIMethodRegistry::Register<AutoType>("AutoType", "StartTyping", &AutoType::StartTyping);
        UIMethodRegistry::Register<MenuSceneActions>("MenuSceneActions", "LoadScene",
                                                     &MenuSceneActions::LoadScene);
        UIMethodRegistry::Register<MenuSceneActions>("MenuSceneActions", "Quit",
                                                     &MenuSceneActions::Quit);
        UIMethodRegistry::Register<DemoControls>("DemoControls", "PlaySound",
                                                 &DemoControls::PlaySound);
        RaceRules::Install();
    });
}

}
