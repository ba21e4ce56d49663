#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "GridTrackAssets.h"
#include "app/GameApp.h"
#include "app/GameComponents.h"
#include "app/HeadlessRace.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/data/Engine.h"
#include "platform/data/PlayerPrefs.h"

namespace {

using namespace leanline;

// Racers per race: the grid the benchmark builds holds them all.
constexpr int kGridSlots = 100;
// Simulated seconds per race: the countdown (about 7 s) and the start of the
// first lap, the whole field riding.
constexpr double kRaceSeconds = 40.0;

// The generated track with a grid of 100 positions (four columns on the main
// straight behind the line), the same for every field size, so the numbers
// compare.
const bench::GridTrackAssets& Assets() {
    static const auto assets = std::make_unique<bench::GridTrackAssets>(
        std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets", "HarbourRing", kGridSlots);
    return *assets;
}

// A circuit race of `racers` (the player among them, all ridden by the
// computer driver) with real physics: the time is the processor time of the
// race's frames once the racers stand on the grid (loading and placement not
// counted). Counters:
// - "cpu_us_per_racer_s": processor microseconds per racer per simulated second;
// - "sim_s_per_cpu_s": simulated seconds per processor second (above 1 is
//   faster than real time);
// - "racers": racers actually placed.
void BM_HeadlessRace(benchmark::State& state) {
    const bench::GridTrackAssets& assets = Assets();
    if (!assets.ok()) return state.SkipWithError(assets.error().c_str());
    engine::Application::SetAssetsPath(assets.path());
    RegisterGameComponents();
    const int racers = static_cast<int>(state.range(0));

    double cpu = 0.0;
    double simulated = 0.0;
    int placed = 0;
    for (auto _ : state) {
        engine::PlayerPrefs::Reset();
        engine::LogCapture quiet;  // lap and finish lines of a hundred racers
        engine::Engine engine;
        HeadlessRace::Settings settings;
        settings.raceType = "Circuit";
        settings.laps = 1;
        settings.opponents = racers - 1;
        settings.difficulty = "Hard";
        settings.seed = 7;
        settings.seconds = kRaceSeconds;
        HeadlessRace::Result result;
        std::string error;
        if (!HeadlessRace::Run(settings, result, &error)) return state.SkipWithError(error.c_str());
        state.SetIterationTime(result.frameCpuSeconds);
        cpu += result.frameCpuSeconds;
        // The first frame places the racers and is not timed.
        simulated += result.simulatedSeconds - GameApp::kHeadlessFrameSeconds;
        placed = static_cast<int>(result.racers.size());
    }
    engine::PlayerPrefs::Reset();
    if (placed != racers) state.SkipWithError("the grid did not hold every racer");
    state.counters["racers"] = placed;
    state.counters["cpu_us_per_racer_s"] = cpu > 0 ? 1e6 * cpu / (placed * simulated) : 0.0;
    state.counters["sim_s_per_cpu_s"] = cpu > 0 ? simulated / cpu : 0.0;
}
BENCHMARK(BM_HeadlessRace)
    ->Arg(1)
    ->Arg(8)
    ->Arg(32)
    ->Arg(100)
    ->Iterations(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}
