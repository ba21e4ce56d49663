#include "TrackScreenshot.h"

#include <algorithm>

#include "TrackScene.h"
#include "app/GameComponents.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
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

    engine::GameObject* cam = engine::GameObject::Create("Top View Camera");
    cam->transform()->SetPosition(v.centre + Vector3::up * (b.extents.y + 300.0f));
    // Looking straight down with north (+z) at the top of the picture.
    cam->transform()->SetRotation(engine::Quaternion::Euler(90.0f, 0.0f, 0.0f));
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = v.halfHeight;
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = b.extents.y * 2.0f + 600.0f;
    camera->clearFlags = engine::CameraClearFlags::SolidColor;
    camera->backgroundColor = engine::Color(0.1f, 0.1f, 0.12f, 1.0f);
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
