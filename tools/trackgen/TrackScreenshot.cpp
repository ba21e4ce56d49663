#include "TrackScreenshot.h"

#include <algorithm>

#include "TrackScene.h"
#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/data/Engine.h"
#include "platform/data/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/RenderSettings.h"

namespace leanline::trackgen {

using engine::Vector2;
using engine::Vector3;

namespace {

// Tiles of a picture with lamps: 16 × 12 of 100 px for the 1600 × 1200 map,
// some 40 m a side on a street circuit, so that no tile holds more lamps than
// a view lights.
constexpr int kLampTileColumns = 16, kLampTileRows = 12;

}

Vector2 TrackScreenshot::View::PixelOf(const Vector3& p) const {
    float pixelsPerMetre = 0.5f * height / halfHeight;
    return {0.5f * width + (p.x - centre.x) * pixelsPerMetre,
            0.5f * height - (p.z - centre.z) * pixelsPerMetre};
}

bool TrackScreenshot::Take(const std::string& sceneName, int width, int height,
                           engine::Image* image, View* view, std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    engine::RenderSettings::Reset();
    engine::Engine engine;
    RegisterGameComponents();
    engine::Graphics::Settings settings;
    settings.window = engine::WindowSettings::Hidden(width, height);
    std::string why;
    auto created = engine::Graphics::Create(settings, &why);
    if (!created) return fail("no GL drawing here: " + why);
    engine::Graphics* graphics = engine.AddModule(std::move(created));
    graphics->SetKeepLastFrame(true);

    if (!engine::SceneManager::LoadSceneNow(sceneName, &why)) return fail(why);
    engine::GameObject* road = engine::GameObject::Find(TrackScene::kRoadObject);
    engine::MeshFilter* filter = road ? road->GetComponent<engine::MeshFilter>() : nullptr;
    engine::Mesh* mesh = filter ? filter->mesh() : nullptr;
    if (!mesh)
        return fail("the scene has no \"" + std::string(TrackScene::kRoadObject) + "\" mesh");

    // Frame the road with a margin, whichever of its width or depth is the larger.
    const engine::Bounds& b = mesh->bounds();
    View v;
    v.centre = b.center;
    v.width = width;
    v.height = height;
    float aspect = static_cast<float>(width) / static_cast<float>(height);
    v.halfHeight = 0.55f * std::max(b.size().z, b.size().x / aspect);

    // A track with lamps is drawn in tiles, each with the lamps under it: one
    // view of the whole would light only the few nearest its middle.
    bool lamps = false;
    for (const engine::Light* light : engine::World::current()->FindObjectsOfType<engine::Light>())
        lamps = lamps || light->type != engine::LightType::Directional;
    const int columns = lamps ? kLampTileColumns : 1, rows = lamps ? kLampTileRows : 1;
    const float tileHalfHeight = v.halfHeight / static_cast<float>(rows);
    const float tileHalfWidth = v.halfHeight * aspect / static_cast<float>(columns);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            engine::GameObject* cam = engine::GameObject::Create("Top View Camera");
            const Vector3 over(
                v.centre.x + (2.0f * static_cast<float>(column) + 1.0f - columns) * tileHalfWidth,
                v.centre.y + b.extents.y + 300.0f,
                v.centre.z + (2.0f * static_cast<float>(row) + 1.0f - rows) * tileHalfHeight);
            cam->transform()->SetPosition(over);
            // Looking straight down with north (+z) at the top of the picture.
            cam->transform()->SetRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
            auto* camera = cam->AddComponent<engine::Camera>();
            camera->rect =
                engine::Rect(static_cast<float>(column) / columns, static_cast<float>(row) / rows,
                             1.0f / columns, 1.0f / rows);
            camera->orthographic = true;
            camera->orthographicSize = tileHalfHeight;
            camera->nearClipPlane = 1.0f;
            camera->farClipPlane = b.extents.y * 2.0f + 600.0f;
            camera->clearFlags = engine::CameraClearFlags::SolidColor;
            camera->backgroundColor = engine::Color(0.1f, 0.1f, 0.12f, 1.0f);
        }
    // The riders' fog would hide a track seen from hundreds of metres up; the
    // scene's own light (a moon, a low sun) stays, ahead of this one.
    engine::RenderSettings::fog = false;
    engine::GameObject* sun = engine::GameObject::Create("Sun");
    sun->transform()->SetRotation(engine::Quaternion::Euler(60.0f, 30.0f, 0.0f));
    sun->AddComponent<engine::Light>()->type = engine::LightType::Directional;

    engine.RunFrame(0.02);
    engine.RunFrame(0.02);
    engine::Image frame;
    if (!graphics->ReadPixels(frame)) return fail("the frame could not be read back");
    if (image) *image = std::move(frame);
    if (view) *view = v;
    engine::RenderSettings::Reset();
    return true;
}

}
