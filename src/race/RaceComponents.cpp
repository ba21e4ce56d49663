/*
 * Makes the race's component types known to the engine, one RegisterComponent call per type, in a
 * single function that takes no input and keeps no state.
 */
#include "race/RaceComponents.h"

#include "race/Brakezone.h"
#include "race/Checkpoint.h"
#include "race/CheckpointContainer.h"
#include "race/ChildCameraPosition.h"
#include "race/DataLoader.h"
#include "race/DriftPointController.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/RegisterComponent.h"
#include "race/SpawnpointContainer.h"
#include "race/Statistics.h"
#include "race/TimeTrialConfig.h"
#include "race/TrackSpawner.h"
#include "race/WaypointCircuit.h"

namespace leanline {

// The type is the whole argument, which is why each component's header is included above; adding a
// race component takes both an include and a call here.
void RegisterRaceComponents() {
    RegisterComponent<RaceManager>();
    RegisterComponent<DataLoader>();
    RegisterComponent<Statistics>();
    RegisterComponent<WaypointCircuit>();
    RegisterComponent<ProgressTracker>();
    RegisterComponent<Checkpoint>();
    RegisterComponent<CheckpointContainer>();
    RegisterComponent<SpawnpointContainer>();
    RegisterComponent<Brakezone>();
    RegisterComponent<ChildCameraPosition>();
    RegisterComponent<TrackSpawner>();
    RegisterComponent<RankManager>();
    RegisterComponent<TimeTrialConfig>();
    RegisterComponent<DriftPointController>();
}

}
