/*
 * Films the target from the nearest of a set of points gathered once in Start. The late pass picks
 * the point, moves there, aims, and only then works out the zoom, because the zoom depends on the
 * distance from the new position. Cuts between points are instant, while the field of view eases
 * over several frames.
 */
#include "camera/CinematicCamera.h"

#include <limits>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/render/Camera.h"

namespace leanline {

namespace {
// An inactive child is skipped with its whole subtree. The parent itself is not added.
void CollectActive(engine::GameObject& parent, std::vector<engine::Ref<engine::GameObject>>& out) {
    for (engine::Transform* child : parent.transform()->children()) {
        if (!child->gameObject()->activeInHierarchy()) continue;
        out.emplace_back(child->gameObject());
        CollectActive(*child->gameObject(), out);
    }
}
}

void CinematicCamera::Start() {
    if (CameraPositionsParent) CollectActive(*CameraPositionsParent, cameraPositions);
}

void CinematicCamera::Update() {
    if (!target) target = engine::GameObject::FindWithTag("Player");
}

float CinematicCamera::WantedFieldOfView(float distance) {
    // At 60 units t is 0.5, giving 45 degrees; at 30 units it is 1, giving 30. Zero distance
    // avoids the division and also gives 30.
    float t = distance > 0.0f ? 30.0f / distance : 1.0f;
    return engine::Mathf::Lerp(60.0f, 30.0f, t);
}

void CinematicCamera::LateUpdate() {
    if (!target || cameraPositions.empty()) return;
    const engine::Vector3 at = target->transform()->position();
    float best = std::numeric_limits<float>::infinity();
    engine::GameObject* closest = nullptr;
    for (const auto& point : cameraPositions) {
        if (!point) continue;
        float d = (point->transform()->position() - at).sqrMagnitude();
        if (d < best) {
            best = d;
            closest = point.get();
        }
    }
    // Stays null when every point has gone, and the camera then keeps its last pose.
    if (!closest) return;
    closestPosition = closest;
    transform()->SetPosition(closest->transform()->position());
    transform()->LookAt(at);
    if (auto* camera = GetComponent<engine::Camera>()) {
        float wanted = WantedFieldOfView(engine::Vector3::Distance(at, transform()->position()));
        camera->fieldOfView =
            engine::Mathf::Lerp(camera->fieldOfView, wanted, engine::Time::unscaledDeltaTime());
    }
}

}
