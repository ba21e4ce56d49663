// A frame of the busiest generated tracks at 1280x720, as the player sees it
// from the chase camera on the grid: scenery, race cameras, HUD. Reports the
// frame's draw calls and those of the scenery (frames without it) beside the
// time.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/data/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Graphics.h"
#include "support/HiddenWindow.h"

namespace {

using namespace engine;

void DrawTrack(benchmark::State& state, const char* track) {
    Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    Engine engine;
    leanline::RegisterGameComponents();
    std::string error;
    auto created = test::MakeHiddenWindow(1280, 720, &error);
    if (!created) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    Graphics* graphics = engine.AddModule(std::move(created));
    if (!SceneManager::LoadSceneNow(track, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Past placement and into the countdown: the grid as the player sees it.
    for (int i = 0; i < 25; ++i)
        engine.RunFrame(0.02);
    int drawCalls = 0;
    for (auto _ : state) {
        engine.RunFrame(0.0);
        drawCalls = graphics->device().stats().drawCalls;
    }
    int sceneryCalls = 0;
    if (GameObject* scenery = GameObject::Find("Scenery")) {
        scenery->SetActive(false);
        engine.RunFrame(0.0);
        sceneryCalls = drawCalls - graphics->device().stats().drawCalls;
        scenery->SetActive(true);
    }
    state.counters["drawCalls"] = drawCalls;
    state.counters["sceneryDrawCalls"] = sceneryCalls;
}

BENCHMARK_CAPTURE(DrawTrack, Pinewood, "Pinewood")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(DrawTrack, CragPass, "CragPass")->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_CAPTURE(DrawTrack, LanternQuarter, "LanternQuarter")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}
