#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "app/HeadlessRace.h"
#include "platform/core/Application.h"
#include "platform/core/Debug.h"
#include "platform/core/EngineModule.h"
#include "platform/data/Engine.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/render/Graphics.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UISystem.h"

namespace {

using namespace leanline;

double Now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Added after the drawing module, so its EndFrame closes each frame: the
// times between two frame ends (wall clock, as the player sees the frame
// rate; processor time of the whole process, the renderer's threads
// included) and the drawing module's draw calls.
class FrameClock : public engine::EngineModule {
public:
    explicit FrameClock(const engine::Graphics& graphics) : graphics_(graphics) {}
    void EndFrame() override {
        const double wall = Now(CLOCK_MONOTONIC), cpu = Now(CLOCK_PROCESS_CPUTIME_ID);
        const double main = Now(CLOCK_THREAD_CPUTIME_ID);
        if (frames_++ >= kSkippedFrames && lastWall_ > 0.0) {
            wall_.push_back(wall - lastWall_);
            cpu_.push_back(cpu - lastCpu_);
            main_.push_back(main - lastMain_);
            drawCalls_.push_back(graphics_.lastFrameStats().drawCalls);
        }
        lastWall_ = wall;
        lastCpu_ = cpu;
        lastMain_ = main;
    }
    std::vector<double> wall_, cpu_, main_;
    std::vector<int> drawCalls_;

private:
    // Shader compiles and first uploads happen in the first frames.
    static constexpr int kSkippedFrames = 30;
    const engine::Graphics& graphics_;
    int frames_ = 0;
    double lastWall_ = 0.0, lastCpu_ = 0.0, lastMain_ = 0.0;
};

// Simulated seconds: the countdown and about ten seconds of racing.
constexpr double kSeconds = 18.0;

template <typename T>
double Percentile(std::vector<T> v, double p) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const auto i = static_cast<std::size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
    return static_cast<double>(v[i]);
}

// The tracks by benchmark argument.
const char* const kTracks[] = {"HarbourRing", "CragPass",    "LanternQuarter",
                               "CanyonRun",   "PaddockLoop", "Pinewood"};

// The race scene of a track (first argument) in a 1280x720 window at the
// default quality (shadows on; second argument 1: its 4 samples asked for even on a
// software rasteriser, which the game draws with one),
// drawn on the machine's GL (Mesa's software rasteriser under SDL's
// offscreen driver when there is no display), the computer riding all eight
// bikes through the countdown and the start of the race. Counters, over the
// frames after the first 30:
// - "frame_ms_p50", "frame_ms_p99": wall-clock frame times;
// - "cpu_ms_p50": processor time of the process per frame (every thread);
// - "main_cpu_ms_p50": processor time of the game's own thread per frame (the
//   game, and the driver's work on the calling thread: vertices, set-up),
//   the part no number of cores shortens;
// - "draw_calls": draw calls of a frame (median).
void BM_RaceFrames(benchmark::State& state) {
    const char* track = kTracks[state.range(0)];
    const bool multisample = state.range(1) != 0;
    state.SetLabel(std::string(track) + (multisample ? " multisampled" : ""));
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    RegisterGameComponents();
    std::vector<double> wall, cpu, main;
    std::vector<int> drawCalls;
    for (auto _ : state) {
        engine::PlayerPrefs::Reset();
        engine::LogCapture quiet;
        engine::Engine engine;
        engine::Graphics::Settings gs;
        gs.window = engine::WindowSettings::Hidden(1280, 720);
        gs.window.vsync = false;
        std::string error;
        std::unique_ptr<engine::Graphics> graphics = engine::Graphics::Create(gs, &error);
        if (!graphics) return state.SkipWithError(("no GL: " + error).c_str());
        engine::Graphics* g = engine.AddModule(std::move(graphics));
        // The game draws a software rasteriser's screen with one sample; the
        // multisampled runs ask for the level's samples there too.
        engine::RenderSettings::multisampleInSoftware = multisample;
        if (!multisample) engine::RenderSettings::antiAliasing = 1;
        g->AddOverlayDrawer(
            [](engine::UIDrawList& list) { engine::ui::UISystem::Get()->BuildInto(list); });
        FrameClock* clock = engine.AddModule(std::make_unique<FrameClock>(*g));
        HeadlessRace::Settings settings;
        settings.track = track;
        settings.laps = 3;
        settings.opponents = 7;
        settings.seed = 1;
        settings.seconds = kSeconds;
        HeadlessRace::Result result;
        if (!HeadlessRace::Run(settings, result, &error)) return state.SkipWithError(error.c_str());
        wall.insert(wall.end(), clock->wall_.begin(), clock->wall_.end());
        cpu.insert(cpu.end(), clock->cpu_.begin(), clock->cpu_.end());
        main.insert(main.end(), clock->main_.begin(), clock->main_.end());
        drawCalls.insert(drawCalls.end(), clock->drawCalls_.begin(), clock->drawCalls_.end());
        double sum = 0.0;
        for (double w : clock->wall_)
            sum += w;
        state.SetIterationTime(sum);
    }
    engine::PlayerPrefs::Reset();
    // The samples asked for here do not carry into later benchmarks.
    engine::RenderSettings::Reset();
    state.counters["frames"] = static_cast<double>(wall.size());
    state.counters["frame_ms_p50"] = 1e3 * Percentile(wall, 0.5);
    state.counters["frame_ms_p99"] = 1e3 * Percentile(wall, 0.99);
    state.counters["cpu_ms_p50"] = 1e3 * Percentile(cpu, 0.5);
    state.counters["main_cpu_ms_p50"] = 1e3 * Percentile(main, 0.5);
    state.counters["draw_calls"] = Percentile(drawCalls, 0.5);
}
BENCHMARK(BM_RaceFrames)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kTracks)) - 1, 1),
                   {0}})
    // What the default level's 4 samples would cost if a software renderer
    // took them: Harbour Ring and the lamp-lit town.
    ->Args({0, 1})
    ->Args({2, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}
