#pragma once

#include <memory>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/World.h"

namespace engine {

// Owns the world of objects and the modules, and runs the frame:
//   read input; advance time (capped, scaled); the physics steps due (each:
//   Start for new components, FixedUpdate, routines waiting for a physics step,
//   one physics step, contact calls); Start for new components; Update;
//   routines; LateUpdate; drawing; deferred destroys; a pending scene change.
// The headless runner calls RunFrame with a fixed frame time, so a race plays
// the same with or without a window. It belongs to the data layer because the
// frame ends with a pending scene change and the engine's life bounds the
// asset store's; the modules above reach it through Engine::current() and join
// the frame through EngineModule.
class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    static Engine* current();

    World& world() { return world_; }

    // Modules run in the order added.
    template <class M>
    M* AddModule(std::unique_ptr<M> module) {
        M* raw = module.get();
        modules_.push_back({ModuleKey<M>(), std::move(module)});
        return raw;
    }
    // Asked for many times a frame (every ray asks for the physics world), so
    // modules are told apart by an address per type rather than by comparing
    // type names.
    template <class M>
    M* GetModule() const {
        const void* key = ModuleKey<M>();
        for (auto& m : modules_)
            if (m.type == key) return static_cast<M*>(m.module.get());
        return nullptr;
    }

    void RunFrame(double realSeconds);
    void NotifySceneUnloading(int sceneId);

private:
    struct Slot {
        const void* type;  // ModuleKey of the type it was added as
        std::unique_ptr<EngineModule> module;
    };
    // One address per module type (a writable variable, so no linker folds
    // two types' keys into one).
    template <class M>
    static const void* ModuleKey() {
        static char key;
        return &key;
    }
    World world_;
    std::vector<Slot> modules_;
    Engine* previous_ = nullptr;
};

}
