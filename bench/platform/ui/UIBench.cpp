/*
 * Measures the UI system on one crowded menu: building the draw list with nothing changed,
 * building it with texts and fills changing, drawing whole frames, and hit-testing a point. Menu
 * creates the same elements for each benchmark in that benchmark's own engine. The two build
 * benchmarks and the hit test call the UI system directly and need no window; the frame benchmark
 * reaches it through an overlay drawer and ends with an error where GL cannot be started.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/core/Application.h"
#include "platform/data/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/NumberFormat.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "support/HiddenWindow.h"

namespace {

using namespace engine;
using namespace engine::ui;

// A busy menu: 50 panels of 10 elements each (a background, a fill bar, four
// icons and four labels), 500 elements, on a scaled 1920 × 1080 canvas.
struct Menu {
    // These point to components in the engine's world. Menu frees nothing, and the pointers must
    // not be used once the engine is gone.
    std::vector<Text*> labels;
    std::vector<ui::Image*> bars;

    explicit Menu(Engine& engine) {
        Application::SetAssetsPath(std::filesystem::path(LEANLINE_SOURCE_DIR) / "assets");
        World& world = engine.world();
        GameObject* root = world.CreateGameObject("Canvas");
        root->AddComponent<Canvas>();
        // Positions below are in units of 1280 × 720. The 1920 × 1080 used by the benchmarks is
        // 1.5 times that on both axes, so width and height agree on the scale.
        root->AddComponent<CanvasScaler>()->referenceResolution = {1280, 720};
        auto place = [&](GameObject* parent, const std::string& name, float x, float y, float w,
                         float h) {
            GameObject* go = world.CreateGameObject(name, parent);
            auto* rt = go->AddComponent<RectTransform>();
            // With both anchors and the pivot at zero, the position is the offset between the
            // parent's corner and the element's, and sizeDelta is the element's full size.
            rt->anchorMin = rt->anchorMax = rt->pivot = Vector2::zero;
            rt->anchoredPosition = {x, y};
            rt->sizeDelta = {w, h};
            return go;
        };
        for (int p = 0; p < 50; ++p) {
            // Ten panels to a row: panel 37 is at x = 7 * 125 = 875, y = 3 * 140 = 420. The last
            // ends at 1245 × 690, within the reference size.
            float px = static_cast<float>(p % 10) * 125, py = static_cast<float>(p / 10) * 140;
            GameObject* panel = place(root, "Panel", px, py, 120, 130);
            panel->AddComponent<ui::Image>()->color = Color(0, 0, 0, 0.5f);
            auto* bar = place(panel, "Bar", 5, 5, 110, 8)->AddComponent<ui::Image>();
            bar->type = ImageType::Filled;
            // Odd panels fill radially and even ones horizontally, so both ways of building a
            // filled image are in the time, 25 bars each.
            bar->fillMethod = p % 2 ? FillMethod::Radial360 : FillMethod::Horizontal;
            bars.push_back(bar);
            for (int i = 0; i < 4; ++i) {
                // The four rows start at y = 20, 46, 72 and 98. The last label ends at 120, inside
                // the panel's 130, and the bar ends at 13, below the first row.
                place(panel, "Icon", 5, 20 + 26 * static_cast<float>(i), 20, 20)
                    ->AddComponent<ui::Image>();
                auto* t = place(panel, "Label", 30, 20 + 26 * static_cast<float>(i), 85, 22)
                              ->AddComponent<Text>();
                // Rows alternate between sizes 14 and 18, so the text needs glyphs of two sizes.
                t->fontSize = 14 + (i % 2) * 4;
                // One label in four carries a colour tag, which makes tagged text part of the
                // cost.
                t->text = i == 0 ? "No. <color=#00FF00>1</color>" : "Lap 2/3";
                labels.push_back(t);
            }
        }
    }
};

// Building the frame's draw list for 500 unchanged elements (layout cached).
void BM_UIBuild500(benchmark::State& state) {
    Engine engine;
    Menu menu(engine);
    UISystem* ui = UISystem::Get();
    // This first build does the layout that the timed ones find cached.
    ui->BuildDrawList(1920, 1080);
    for (auto _ : state)
        benchmark::DoNotOptimize(ui->BuildDrawList(1920, 1080).vertices.data());
    state.counters["vertices"] = static_cast<double>(ui->drawList().vertices.size());
    state.counters["commands"] = static_cast<double>(ui->drawList().commands.size());
}
BENCHMARK(BM_UIBuild500)->Unit(benchmark::kMicrosecond);

// The same with every label's text and every bar's fill changing each frame,
// as a heads-up display does.
void BM_UIBuild500Changing(benchmark::State& state) {
    Engine engine;
    Menu menu(engine);
    UISystem* ui = UISystem::Get();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // Each label's number grows by 37 a frame, so no text equals the one before it. In frame 1
        // the 200 labels show 37 to 236.
        for (size_t i = 0; i < menu.labels.size(); ++i)
            menu.labels[i]->text =
                NumberFormat::FormatN0(frame * 37 + static_cast<int>(i)) + " Pts";
        // The fill climbs from 0.01 to 0.99 and drops to 0 at every hundredth frame.
        for (ui::Image* bar : menu.bars)
            bar->fillAmount = static_cast<float>(frame % 100) / 100.0f;
        benchmark::DoNotOptimize(ui->BuildDrawList(1920, 1080).vertices.data());
    }
}
BENCHMARK(BM_UIBuild500Changing)->Unit(benchmark::kMicrosecond);

// Whole frames drawing the 500 elements over a cleared camera in a hidden
// 1920 × 1080 GL window (the offscreen driver without a display): layout,
// draw list, upload and drawing. Time per frame.
void BM_UIFrame500Offscreen(benchmark::State& state) {
    Engine engine;
    std::string error;
    auto graphics = test::MakeHiddenWindow(1920, 1080, &error);
    if (!graphics) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    Graphics* g = engine.AddModule(std::move(graphics));
    // The drawer captures nothing and looks the UI system up while a frame is drawn, so it can be
    // added before the menu exists.
    g->AddOverlayDrawer([](UIDrawList& list) { UISystem::Get()->BuildInto(list); });
    GameObject* cam = engine.world().CreateGameObject("Camera");
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    Menu menu(engine);
    engine.RunFrame(0.02);
    for (auto _ : state)
        engine.RunFrame(0.02);
    state.counters["draws"] = g->lastFrameStats().drawCalls;
}
BENCHMARK(BM_UIFrame500Offscreen)->Unit(benchmark::kMillisecond);

// Hit-testing a pointer against the 500 elements.
void BM_UIRaycast500(benchmark::State& state) {
    Engine engine;
    Menu menu(engine);
    UISystem* ui = UISystem::Get();
    // No draw list is built here, so the screen size has to be given separately.
    ui->SetScreenSize(1920, 1080);
    // Kept outside the loop, so that iterations can reuse its storage.
    std::vector<RaycastResult> hits;
    for (auto _ : state) {
        ui->Raycast({700, 300}, hits);
        benchmark::DoNotOptimize(hits.data());
    }
}
BENCHMARK(BM_UIRaycast500)->Unit(benchmark::kMicrosecond);

}
