/*
 * Swings the camera round the target at a steady rate, independent of the target's own heading.
 */
#include "camera/OrbitAroundCamera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace leanline {

void OrbitAroundCamera::Update() {
    if (!target) target = engine::GameObject::FindWithTag("Player");
}

void OrbitAroundCamera::LateUpdate() {
    if (!target) return;
    x += engine::Time::unscaledDeltaTime() * rotateSpeed;
    engine::Quaternion rotation = engine::Quaternion::Euler(0.0f, x, 0.0f);
    engine::Vector3 at = target->transform()->position();
    // At angle 0 the camera sits `distance` towards negative world z.
    transform()->SetPosition(at + rotation * engine::Vector3(0.0f, height, -distance));
    transform()->LookAt(at);
}

}
