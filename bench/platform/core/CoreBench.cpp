/*
 * Times the scene core with Google Benchmark: an update pass alone, a whole frame, and the copying
 * of an object tree. Each benchmark builds its own engine and fills the world before its timed
 * loop, so creating the objects is left out of the figures. The shared behaviour does one addition
 * per update, so the first two times are mostly the engine's own dispatch.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "platform/core/Behaviour.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Time.h"
#include "platform/data/Engine.h"
#include "platform/data/Prefab.h"

namespace {

class Ticker : public engine::Behaviour {
public:
    float value = 0.0f;
    engine::Ref<engine::GameObject> link;
    static void Reflect(engine::FieldList<Ticker>& f) {
        f.Field("value", &Ticker::value);
        f.Field("link", &Ticker::link);
    }
    void Update() override { value += engine::Time::deltaTime(); }
};

// One frame's Update pass over 10,000 behaviours.
void BM_UpdateDispatch10k(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 10000; ++i)
        engine.world().CreateGameObject("T")->AddComponent<Ticker>();
    // One whole frame runs first, so that the new components' starts are not left for the timed
    // loop.
    engine.RunFrame(0.02);
    for (auto _ : state)
        engine.world().RunUpdate();
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_UpdateDispatch10k);

// A whole frame (starts, fixed step, update, routines, late update, end of frame).
void BM_Frame10k(benchmark::State& state) {
    engine::Engine engine;
    for (int i = 0; i < 10000; ++i)
        engine.world().CreateGameObject("T")->AddComponent<Ticker>();
    for (auto _ : state)
        engine.RunFrame(0.02);
}
BENCHMARK(BM_Frame10k);

// Copying a 50-object tree with a component on each object whose reference
// points into the tree.
void BM_Instantiate50(benchmark::State& state) {
    // The benchmark library may call this function several times to settle on an iteration count;
    // the static keeps the registration to one per process.
    static bool registered = [] {
        engine::ComponentRegistry::Register<Ticker>("BenchTicker");
        return true;
    }();
    (void)registered;
    engine::Engine engine;
    engine::World& world = engine.world();
    engine::GameObject* root = world.CreateGameObject("Bike");
    engine::GameObject* parent = root;
    for (int i = 1; i < 50; ++i) {
        // Parts 1 to 4 nest in a chain below the root, part 5 hangs from the root again and 6 to 9
        // nest below it, so the tree is both deep and wide.
        engine::GameObject* go = world.CreateGameObject("Part", i % 5 == 0 ? root : parent);
        go->AddComponent<Ticker>()->link = root;
        parent = go;
    }
    for (auto _ : state) {
        engine::GameObject* copy = engine::Instantiate(*root);
        benchmark::DoNotOptimize(copy);
        // Copies left in the world would pile up with the iterations, so each is destroyed at
        // once, off the clock.
        state.PauseTiming();
        engine::Object::DestroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate50);

}
