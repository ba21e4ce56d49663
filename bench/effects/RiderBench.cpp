#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/GameComponents.h"
#include "effects/IKRacer.h"
#include "platform/animation/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/data/Prefab.h"
#include "vehicle/Motorbike_Controller.h"

namespace {

// One 60 Hz frame of 32 riders (half on sport bikes, half on tourers): each
// rider's per-frame rules (seat, look target, blend values, standing layer)
// and its animator's pass: five-pose blend tree and three more layers, the
// finger and look-at passes, two-bone IK for both hands. The steering sweeps
// so the blends change every frame.
void BM_ThirtyTwoRidersAnimationAndIK(benchmark::State& state) {
    engine::Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
    leanline::RegisterGameComponents();
    auto engine = std::make_unique<engine::Engine>();
    auto sport = engine::Assets::Load<engine::Prefab>("SportBike_Opponent");
    auto tourer = engine::Assets::Load<engine::Prefab>("TourerBike_Opponent");
    if (!sport || !tourer) {
        state.SkipWithError("no bike templates");
        return;
    }
    struct Rider {
        leanline::Motorbike_Controller* bike;
        leanline::IKRacer* rules;
        engine::Animator* animator;
    };
    std::vector<Rider> riders;
    for (int i = 0; i < 32; ++i) {
        engine::GameObject* bike = engine::Instantiate(
            engine::AssetRef<engine::Prefab>(i % 2 ? tourer : sport),
            engine::Vector3(static_cast<float>(i % 8) * 3.0f, 0, static_cast<float>(i / 8) * 4.0f),
            engine::Quaternion::identity);
        auto* rider = bike->transform()->Find("Chassis/Rider")->gameObject();
        riders.push_back({bike->GetComponent<leanline::Motorbike_Controller>(),
                          rider->GetComponent<leanline::IKRacer>(),
                          rider->GetComponent<engine::Animator>()});
    }
    int frame = 0;
    for (auto _ : state) {
        const float steer = std::sin(static_cast<float>(frame++) * 0.05f);
        for (Rider& r : riders) {
            r.bike->steerInput = steer;
            r.bike->motorInput = steer > 0 ? 1.0f : 0.0f;
            r.bike->brakeInput = steer > 0 ? 0.0f : 1.0f;
            r.rules->Update();
            r.animator->Evaluate(1.0f / 60.0f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 32);
}
BENCHMARK(BM_ThirtyTwoRidersAnimationAndIK)->Unit(benchmark::kMicrosecond);

}
