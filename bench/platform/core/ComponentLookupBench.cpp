#include <benchmark/benchmark.h>

#include "platform/core/Behaviour.h"
#include "platform/data/Engine.h"

namespace {

class Part : public engine::Behaviour {};
class Wheel : public engine::Behaviour {};
class Steering {
public:
    virtual ~Steering() = default;
};
class Rider : public engine::Behaviour, public Steering {};
class Missing : public engine::Behaviour {};

// A bike-like object: a transform, eight parts, a wheel and a rider, so a
// lookup of the rider passes ten components.
engine::GameObject* MakeBike(engine::Engine& engine) {
    engine::GameObject* go = engine.world().CreateGameObject("Bike");
    for (int i = 0; i < 8; ++i)
        go->AddComponent<Part>();
    go->AddComponent<Wheel>();
    go->AddComponent<Rider>();
    return go;
}

// The lookup as every call did it before answers were remembered: a
// dynamic_cast over the whole list.
template <class T>
T* ScanFor(const engine::GameObject& go) {
    for (const auto& c : go.components())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Three lookups per iteration: the last component, an interface it implements
// and a type the object does not have.
void BM_GetComponentScan(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject* go = MakeBike(engine);
    for (auto _ : state) {
        benchmark::DoNotOptimize(ScanFor<Rider>(*go));
        benchmark::DoNotOptimize(ScanFor<Steering>(*go));
        benchmark::DoNotOptimize(ScanFor<Missing>(*go));
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_GetComponentScan);

void BM_GetComponentCached(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject* go = MakeBike(engine);
    for (auto _ : state) {
        benchmark::DoNotOptimize(go->GetComponent<Rider>());
        benchmark::DoNotOptimize(go->GetComponent<Steering>());
        benchmark::DoNotOptimize(go->GetComponent<Missing>());
    }
    state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_GetComponentCached);

}
