/*
 * Measures whole rendered frames: a field of cubes, on GL and on a null device, and 500 overlay
 * quads on GL. The cube scene is built by one function for both devices, so the gap between their
 * times shows what GL adds. Each benchmark hands its graphics object to the engine, runs one
 * untimed frame, then times the rest, and reports the draw calls of the last frame. Where GL
 * cannot be started, it reports an error and times nothing.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/data/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture2D.h"
#include "platform/render/UIDrawList.h"

namespace {

using namespace engine;

// A hidden window of the size a phone draws at; the offscreen driver when
// there is no display.
std::unique_ptr<Graphics> MakeGraphics(bool gl, std::string* error) {
    // This path opens no window and leaves the error text untouched.
    if (!gl) return Graphics::CreateNull(960, 540);
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none. The final 0 keeps a driver already chosen in the
    // environment, and the variable has to be set before SDL starts its video, hence before
    // Create.
    if (!display || !*display) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Graphics::Settings settings;
    settings.window.width = 960;
    settings.window.height = 540;
    settings.window.hidden = true;
    // With vsync on, a frame would wait for the screen and the time would show its refresh rate.
    settings.window.vsync = false;
    return Graphics::Create(settings, error);
}

// 2,000 cubes on a field under a shadow-casting sun, four materials, one
// camera looking over them: the cost of a full frame (culling, sorting,
// shadow map, drawing).
void DrawMeshes(benchmark::State& state, bool gl) {
    Engine engine;
    std::string error;
    auto graphics = MakeGraphics(gl, &error);
    // SkipWithError does not leave the function, so the return is what keeps the null pointer from
    // being used.
    if (!graphics) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    // Ownership moves to the engine and the local pointer is empty from here on, so the draw count
    // at the end is fetched through GetModule.
    engine.AddModule(std::move(graphics));
    GameObject* cam = engine.world().CreateGameObject("Camera");
    cam->transform()->SetPosition({0, 30, -60});
    cam->transform()->LookAt({0, 0, 0});
    cam->AddComponent<Camera>()->clearFlags = CameraClearFlags::SolidColor;
    GameObject* sun = engine.world().CreateGameObject("Sun");
    sun->transform()->SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->shadows = LightShadows::Hard;
    auto cube = Mesh::CreateCube();
    std::shared_ptr<Material> materials[4];
    for (int i = 0; i < 4; ++i) {
        materials[i] =
            std::make_shared<Material>(Shader::Find(i == 3 ? "Transparent/Diffuse" : "Standard"));
        // The hues are 0, 0.25, 0.5 and 0.75; dividing by an integer 4 would make them all 0.
        materials[i]->SetColor(Color::HSVToRGB(i / 4.0f, 0.7f, 0.9f));
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        GameObject* go = engine.world().CreateGameObject("Box");
        // Fifty to a row, 2 units apart: box 1234 is in column 34 of row 24, at x = 18 and z = 28.
        // The full 2,000 make 40 rows, from z = -20 to 58.
        go->transform()->SetPosition({static_cast<float>(i % 50) * 2.0f - 50.0f, 0.5f,
                                      static_cast<float>(i / 50) * 2.0f - 20.0f});
        go->AddComponent<MeshFilter>()->SetSharedMesh(cube);
        // All boxes share one mesh, but neighbours differ in material, so drawing them in order of
        // creation would switch material at every box.
        go->AddComponent<MeshRenderer>()->SetSharedMaterial(materials[i % 4]);
    }
    engine.RunFrame(0.02);
    for (auto _ : state)
        engine.RunFrame(0.02);
    state.counters["draws"] = engine.GetModule<Graphics>()->lastFrameStats().drawCalls;
}

void BM_Draw2000MeshesGL(benchmark::State& state) {
    DrawMeshes(state, true);
}
void BM_Draw2000MeshesNullDevice(benchmark::State& state) {
    DrawMeshes(state, false);
}
BENCHMARK(BM_Draw2000MeshesGL)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Draw2000MeshesNullDevice)->Arg(2000)->Unit(benchmark::kMillisecond);

// 500 UI quads (panels and images from two textures, a few clipped) drawn
// over a cleared screen.
void BM_Draw500UIElementsGL(benchmark::State& state) {
    Engine engine;
    std::string error;
    auto graphics = MakeGraphics(true, &error);
    if (!graphics) {
        state.SkipWithError(("no GL: " + error).c_str());
        return;
    }
    Graphics* g = engine.AddModule(std::move(graphics));
    engine.world().CreateGameObject("Camera")->AddComponent<Camera>()->clearFlags =
        CameraClearFlags::SolidColor;
    // The drawer below captures this array by reference and its commands point into it, so the
    // images must stay in place until the last frame has run.
    Image images[2];
    for (Image& img : images) {
        img.Resize(64, 64);
        for (auto& b : img.rgba)
            b = 200;
    }
    g->AddOverlayDrawer([&](UIDrawList& list) {
        for (int i = 0; i < 500; ++i) {
            // Cells of 38 × 27 in 25 columns and 20 rows: the last quad ends at x = 948, y = 538,
            // just inside the 960 × 540 window.
            float x = static_cast<float>(i % 25) * 38.0f, y = static_cast<float>(i / 25) * 27.0f;
            // Indices count from the start of the whole list, so the base is taken before this
            // quad's four vertices go in. That also holds if the list already has content.
            auto base = static_cast<std::uint32_t>(list.vertices.size());
            Color c(1, 1, 1, 0.8f);
            list.vertices.push_back({{x, y}, {0, 0}, c});
            list.vertices.push_back({{x + 36, y}, {1, 0}, c});
            list.vertices.push_back({{x + 36, y + 25}, {1, 1}, c});
            list.vertices.push_back({{x, y + 25}, {0, 1}, c});
            list.indices.insert(list.indices.end(),
                                {base, base + 1, base + 2, base, base + 2, base + 3});
            UIDrawCommand cmd;
            // The textures run none, 1, 0, none, 0, 1 and repeat, so no two neighbouring commands
            // use the same one.
            cmd.texture = i % 3 == 0 ? nullptr : &images[i % 2];
            // The six indices are already in the list, hence the step back from its end.
            cmd.firstIndex = static_cast<std::uint32_t>(list.indices.size() - 6);
            cmd.indexCount = 6;
            cmd.clip = i % 10 == 0;
            cmd.clipRect = Rect(x, y, 20, 20);
            list.commands.push_back(cmd);
        }
    });
    engine.RunFrame(0.02);
    for (auto _ : state)
        engine.RunFrame(0.02);
    state.counters["draws"] = g->lastFrameStats().drawCalls;
}
BENCHMARK(BM_Draw500UIElementsGL)->Unit(benchmark::kMillisecond);

}
