#include "app/GameComponents.h"

#include <mutex>

#include "app/DemoMover.h"
#include "platform/data/ComponentRegistry.h"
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
        ComponentRegistry::Register<DemoMover>("DemoMover");
        RaceRules::Install();
    });
}

}
