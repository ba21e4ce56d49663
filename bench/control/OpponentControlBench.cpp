#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "control/OpponentControl.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "race/ProgressTracker.h"
#include "race/RaceManager.h"
#include "race/RacerSpawner.h"
#include "race/Statistics.h"

namespace {

using namespace leanline;

// The generated track with eight racer bodies on its grid, each carrying the
// driver, its statistics and its progress tracker: the rays meet the real
// road, barriers and the other racers.
struct Grid {
    engine::Engine engine;
    std::vector<OpponentControl*> drivers;

    Grid() {
        engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
        RegisterGameComponents();
        engine::LogCapture quiet;  // the scene has no player template here
        std::string error;
        if (!engine::SceneManager::LoadSceneNow("HarbourRing", &error)) {
            engine::Debug::LogError(error);
            return;
        }
        RaceManager* race = RaceManager::instance.get();
        const int racerLayer = engine::LayerMask::NameToLayer("Racer");
        for (engine::GameObject* spot : RacerSpawner::GridPositions(*race)) {
            engine::GameObject* go = engine.world().CreateGameObject("Rider");
            go->SetLayer(racerLayer);
            go->transform()->SetPositionAndRotation(
                spot->transform()->position() + engine::Vector3(0, 0.6f, 0),
                spot->transform()->rotation());
            go->AddComponent<engine::BoxCollider>()->size = {0.8f, 1.2f, 2.0f};
            go->AddComponent<engine::Rigidbody>()->isKinematic = true;
            go->AddComponent<Statistics>();
            go->AddComponent<ProgressTracker>();
            auto* driver = go->AddComponent<OpponentControl>();
            driver->sensorHeight = 0.5f;
            drivers.push_back(driver);
        }
        for (int i = 0; i < 5; ++i)
            engine.RunFrame(0.02);
    }
};

// One physics step of the driver's navigation (speed law, aim point, steering)
// per rider.
void BM_DriverNavigationPerRider(benchmark::State& state) {
    Grid grid;
    if (grid.drivers.empty()) return state.SkipWithError("no track");
    for (auto _ : state)
        for (OpponentControl* d : grid.drivers)
            d->NavigateAI();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.drivers.size()));
}
BENCHMARK(BM_DriverNavigationPerRider);

// One frame of the driver's seven sensor rays per rider.
void BM_DriverSensorsPerRider(benchmark::State& state) {
    Grid grid;
    if (grid.drivers.empty()) return state.SkipWithError("no track");
    for (auto _ : state)
        for (OpponentControl* d : grid.drivers)
            d->Sensors();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.drivers.size()));
}
BENCHMARK(BM_DriverSensorsPerRider);

}
