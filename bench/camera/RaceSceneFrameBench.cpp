// A frame of Harbour Ring under way at 1280 x 720 on a hidden GL window (the
// offscreen driver without a display), with and without the wet road's
// reflection and the minimap, with and without multisampling: what the two
// extra passes and the samples cost beside the main one. With LP_NUM_THREADS=0
// Mesa's software rasteriser draws on the calling thread, so "CPU" is all of a
// frame's drawing work, steadier than the time on a busy machine.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/GameComponents.h"
#include "camera/CameraManager.h"
#include "camera/MiniMap.h"
#include "camera/Reflection.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/data/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSettings.h"
#include "race/RaceManager.h"
#include "support/HiddenWindow.h"

namespace {

using namespace engine;

// Arg bits: 1 keeps the reflection, 2 keeps the minimap, 4 turns
// multisampling off (the default level has it on).
void RaceSceneFrame(benchmark::State& state) {
    const bool reflection = state.range(0) & 1;
    const bool minimap = state.range(0) & 2;
    leanline::RegisterGameComponents();
    Engine engine;
    std::string error;
    auto graphics = test::MakeHiddenWindow(1280, 720, &error);
    if (!graphics) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    engine.AddModule(std::move(graphics));
    RenderSettings::antiAliasing = (state.range(0) & 4) ? 1 : 4;
    RenderSettings::multisampleInSoftware = RenderSettings::antiAliasing > 1;
    Random::InitState(3);
    if (!SceneManager::LoadSceneNow(
            "HarbourRing", &error, [](const std::vector<GameObject*>& roots) {
                for (GameObject* root : roots)
                    for (auto* race : root->GetComponentsInChildren<leanline::RaceManager>(true)) {
                        race->showStartingGrid = false;
                        race->countdownDelay = 0.2f;
                    }
            })) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Into the race, on the wet start straight.
    for (int i = 0; i < 40 && !(leanline::RaceManager::instance &&
                                leanline::RaceManager::instance->raceStarted);
         ++i)
        engine.RunFrame(0.25);
    engine.RunFrame(0.5);
    World& world = engine.world();
    if (!reflection)
        for (auto* r : world.FindObjectsOfType<leanline::Reflection>())
            r->SetEnabled(false);
    if (!minimap)
        for (auto* map : world.FindObjectsOfType<leanline::MiniMap>()) {
            if (leanline::CameraManager* manager = leanline::CameraManager::instance.get())
                manager->minimapCamera = nullptr;
            if (Camera* camera = map->mapCamera()) camera->SetEnabled(false);
        }
    for (auto _ : state)
        engine.RunFrame(1.0 / 60.0);
    state.counters["drawCalls"] = Graphics::current()->lastFrameStats().drawCalls;
    state.counters["triangles"] =
        static_cast<double>(Graphics::current()->lastFrameStats().triangles);
    state.counters["samples"] = Graphics::current()->lastFrameStats().screenSamples;
    RenderSettings::Reset();
}

}

BENCHMARK(RaceSceneFrame)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Arg(7)
    ->ArgName("reflection+2minimap+4nosamples")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);
