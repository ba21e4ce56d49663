#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/GameComponents.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/data/Engine.h"
#include "platform/data/Prefab.h"
#include "platform/physics/Rigidbody.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayManager.h"

namespace {

using engine::Vector3;

constexpr int kRacers = 100;
constexpr int kSteps = 10 * 60 * 50;  // ten minutes at 50 physics steps a second
constexpr double kStepsPerSecond = 50.0;

// A 100-racer, ten-minute race's worth of recording: every step the replay
// manager appends a frame and a chassis record for each of 100 bikes made from
// the real templates. Reports the time one physics step spends recording and
// the bytes a racer costs per recorded second, in memory and in a replay file.
void BM_Record100RacersTenMinutes(benchmark::State& state) {
    engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    leanline::RegisterGameComponents();
    auto engine = std::make_unique<engine::Engine>();
    auto sport = engine::Assets::Load<engine::Prefab>("SportBike_Opponent");
    if (!sport) {
        state.SkipWithError("no bike template");
        return;
    }
    engine::GameObject* race = engine::GameObject::Create("Race Manager");
    auto* replay = race->AddComponent<leanline::ReplayManager>();
    std::vector<engine::GameObject*> bikes;
    for (int i = 0; i < kRacers; ++i) {
        engine::GameObject* go =
            engine::Instantiate(engine::AssetRef<engine::Prefab>(sport),
                                Vector3(4.0f * (i % 10), 1.0f, 8.0f * (i / 10)), {});
        go->GetComponent<engine::Rigidbody>()->useGravity = false;
        bikes.push_back(go);
    }
    engine->RunFrame(0.02);

    double stepSeconds = 0.0;
    std::size_t fileBytes = 0;
    for (auto _ : state) {
        replay->BindAndStartRecording(bikes);
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < kSteps; ++step)
            replay->FixedUpdate();
        stepSeconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
            kSteps;
        replay->StopRecording();
        state.PauseTiming();
        fileBytes = leanline::ReplayFile::Encode(replay->Recording("HarbourRing")).size();
        replay->BindAndStartRecording({});
        state.ResumeTiming();
    }
    const double perRacerSecond = static_cast<double>(kRacers) * kSteps / kStepsPerSecond;
    const double memoryBytes =
        sizeof(leanline::VehicleState) + sizeof(leanline::MotorbikeChassisState);
    state.counters["us_per_step"] = stepSeconds * 1e6;
    state.counters["memory_B_per_racer_s"] = memoryBytes * kStepsPerSecond;
    state.counters["file_B_per_racer_s"] = static_cast<double>(fileBytes) / perRacerSecond;
    state.counters["file_MB"] = static_cast<double>(fileBytes) / 1e6;
}
BENCHMARK(BM_Record100RacersTenMinutes)->Unit(benchmark::kMillisecond)->Iterations(1);

}
