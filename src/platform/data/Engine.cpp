#include "platform/data/Engine.h"

#include <cassert>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Debug.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"

namespace engine {

namespace {
Engine* g_engine = nullptr;
}

Engine::Engine() : previous_(g_engine) {
    // The modules' components are registered by the program (engine::RegisterPlatformComponents,
    // at the top of the engine) before any engine exists: scene files name them.
    assert(ComponentRegistry::Find("Transform") && "RegisterPlatformComponents() first");
    g_engine = this;
    Time::Reset();
    SceneManager::Reset();
    Assets::RegisterLoader<Prefab>(&Prefab::Load);
    LayerMask::ResetToDefaults();
    auto layers = Application::assetsPath() / "config" / "layers.json";
    std::string error;
    if (std::filesystem::exists(layers) && !LayerMask::Load(layers, &error))
        Debug::LogError("Layer names not loaded, using the built-in ones: " + error);
}

Engine::~Engine() {
    // Modules go before the world so that they can still see the objects they
    // hold handles for; assets go with the world that holds their templates.
    while (!modules_.empty())
        modules_.pop_back();
    Assets::Clear();
    SceneManager::Reset();
    g_engine = previous_;
}

Engine* Engine::current() {
    return g_engine;
}

void Engine::NotifySceneUnloading(int sceneId) {
    for (std::size_t k = 0; k < modules_.size(); ++k)
        modules_[k].module->OnSceneUnloading(sceneId);
}

void Engine::RunFrame(double realSeconds) {
    // Modules are walked by index: a hook may add a module made on first use
    // (a sound started from a collision call), which would move the list.
    for (std::size_t k = 0; k < modules_.size(); ++k)
        modules_[k].module->BeginFrame();
    Time::BeginFrame(realSeconds);
    int steps = Time::TakeDueFixedSteps();
    for (int i = 0; i < steps; ++i) {
        world_.RunStarts();
        Time::BeginFixedStep();
        world_.RunFixedUpdate();
        world_.RunRoutines(Routine::Wait::FixedStep);
        for (std::size_t k = 0; k < modules_.size(); ++k)
            modules_[k].module->PhysicsStep(Time::fixedDeltaTime());
        Time::EndFixedStep();
    }
    for (std::size_t k = 0; k < modules_.size(); ++k)
        modules_[k].module->AfterPhysics();
    world_.RunStarts();
    world_.RunUpdate();
    world_.RunRoutines(Routine::Wait::Frame);
    world_.RunLateUpdate();
    for (std::size_t k = 0; k < modules_.size(); ++k)
        modules_[k].module->Render();
    world_.EndFrame();
    SceneManager::ProcessPending();
    world_.EndFrame();
    for (std::size_t k = 0; k < modules_.size(); ++k)
        modules_[k].module->EndFrame();
}

}
