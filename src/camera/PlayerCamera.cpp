/*
 * Moves the race camera in one of three ways: an eased chase behind the bike, a fixed view from a
 * mount on it, or a first-person view that can be turned. Update finds the player and gathers its
 * mounts, and SwitchCameras steps through them. The late pass poses the camera for the current
 * mode and then hides racers too close to it. `index` and `cameraMode` belong together: -1 goes
 * with the chase, any other index names the mount in use.
 */
#include "camera/PlayerCamera.h"

#include <cmath>

#include "camera/CameraManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "race/RaceManager.h"

namespace leanline {

using engine::Mathf;
using engine::Quaternion;
using engine::Vector3;

void PlayerCamera::Reflect(engine::FieldList<PlayerCamera>& f) {
    f.Field("cameraMode", &PlayerCamera::cameraMode);
    f.Field("rigid", &PlayerCamera::rigid);
    f.Field("target", &PlayerCamera::target);
    f.Field("distance", &PlayerCamera::distance).Unit("m");
    f.Field("height", &PlayerCamera::height).Unit("m");
    f.Field("lookAtHeight", &PlayerCamera::lookAtHeight).Unit("m");
    f.Field("heightDamping", &PlayerCamera::heightDamping).Unit("1/s");
    f.Field("rotationDamping", &PlayerCamera::rotationDamping).Unit("1/s");
    f.Field("distanceZoomSpeed", &PlayerCamera::distanceZoomSpeed).Unit("1/s");
    f.Field("distanceMultiplier", &PlayerCamera::distanceMultiplier).Unit("s");
    f.Field("distanceBasedOnVelocity", &PlayerCamera::distanceBasedOnVelocity);
    f.Field("currentDistance", &PlayerCamera::currentDistance).Unit("m");
    f.Field("wantedRotationAngle", &PlayerCamera::wantedRotationAngle).Unit("deg");
    f.Field("wantedHeight", &PlayerCamera::wantedHeight).Unit("m");
    f.Field("currentRotationAngle", &PlayerCamera::currentRotationAngle).Unit("deg");
    f.Field("currentHeight", &PlayerCamera::currentHeight).Unit("m");
    f.Field("currentRotation", &PlayerCamera::currentRotation);
    f.Field("wantedPosition", &PlayerCamera::wantedPosition);
    f.Field("velocityDir", &PlayerCamera::velocityDir).Unit("m/s");
    f.Field("lookLeft", &PlayerCamera::lookLeft);
    f.Field("lookRight", &PlayerCamera::lookRight);
    f.Field("lookBack", &PlayerCamera::lookBack);
    f.Field("xSpeed", &PlayerCamera::xSpeed).Unit("deg/s");
    f.Field("ySpeed", &PlayerCamera::ySpeed).Unit("deg/s");
    f.Field("yMinLimit", &PlayerCamera::yMinLimit).Unit("deg");
    f.Field("yMaxLimit", &PlayerCamera::yMaxLimit).Unit("deg");
    f.Field("xMinLimit", &PlayerCamera::xMinLimit).Unit("deg");
    f.Field("xMaxLimit", &PlayerCamera::xMaxLimit).Unit("deg");
    f.Field("x", &PlayerCamera::x).Unit("deg");
    f.Field("y", &PlayerCamera::y).Unit("deg");
    f.Field("allowOrbit", &PlayerCamera::allowOrbit);
    f.Field("autoSnapRotation", &PlayerCamera::autoSnapRotation);
    f.Field("orbitX", &PlayerCamera::orbitX);
    f.Field("orbitY", &PlayerCamera::orbitY);
    f.Field("autoSnapTimer", &PlayerCamera::autoSnapTimer).Unit("s");
    f.Field("fixedCamPosition", &PlayerCamera::fixedCamPosition);
    f.Field("index", &PlayerCamera::index);
}

void PlayerCamera::Start() {
    if (auto* camera = GetComponent<engine::Camera>()) camera->depth = -1.0f;
    index = -1;
}

// Runs its search only while there is no target. Code that sets the target itself therefore has to
// supply `rigid` and the mounts too.
void PlayerCamera::Update() {
    if (target) return;
    engine::GameObject* player = engine::GameObject::FindWithTag("Player");
    if (!player) return;
    target = player;
    rigid = player->GetComponent<engine::Rigidbody>();
    for (ChildCameraPosition* mount : player->GetComponentsInChildren<ChildCameraPosition>())
        fixedCamPosition.emplace_back(mount->gameObject());
}

// Steps from the chase through each mount and back. With two mounts the index goes -1, 0, 1, then
// 2 is past the end and becomes -1; with no mounts it returns to the chase at once.
void PlayerCamera::SwitchCameras() {
    ++index;
    if (index >= static_cast<int>(fixedCamPosition.size())) {
        cameraMode = CameraMode::Chase;
        index = -1;
        RaceManager* race = RaceManager::instance.get();
        // In a replay, the end of the round hands over to the cinematic camera instead of simply
        // resuming the chase.
        if (race && race->_raceState == RaceState::Replay && CameraManager::instance)
            CameraManager::instance->ActivateCinematicCamera();
        return;
    }
    auto* mount =
        fixedCamPosition[static_cast<size_t>(index)]
            ? fixedCamPosition[static_cast<size_t>(index)]->GetComponent<ChildCameraPosition>()
            : nullptr;
    // A mount that is gone or has no ChildCameraPosition falls back to the fixed view.
    cameraMode = mount && mount->mode == CameraMode::FirstPerson ? CameraMode::FirstPerson
                                                                 : CameraMode::Fixed;
}

// Corrects by one full turn at most, then clamps: with limits of -60 to 60, 370 becomes 10, while
// 350 is left alone and ends at 60.
float PlayerCamera::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f) angle += 360.0f;
    if (angle > 360.0f) angle -= 360.0f;
    return Mathf::Clamp(angle, min, max);
}

// The pose is set first so that the closeness test below uses this frame's camera position, not
// the last one.
void PlayerCamera::LateUpdate() {
    if (!target) return;
    float dt = engine::Time::deltaTime();
    switch (cameraMode) {
        case CameraMode::Chase:
            Chase(dt);
            break;
        case CameraMode::Fixed:
            FixedView();
            break;
        case CameraMode::FirstPerson:
            FirstPerson(dt);
            break;
    }
    // Only while this camera draws: another camera must see every racer.
    auto* camera = GetComponent<engine::Camera>();
    // An object without a camera component counts as not drawing.
    if (camera && camera->enabled())
        closeRacers.Update(transform()->position(), target.get());
    else
        closeRacers.ShowAll();
}

// LateUpdate stops running once this is disabled, so racers still hidden would otherwise stay
// invisible.
void PlayerCamera::OnDisable() {
    closeRacers.ShowAll();
}

// Keeps the mount's direction but drops its roll, so the horizon stays level while the bike leans.
Quaternion PlayerCamera::Levelled(const Quaternion& mountRotation) {
    Vector3 forward = mountRotation * Vector3::forward;
    // Looking (nearly) straight up or down there is no horizon to keep.
    if (std::fabs(forward.y) > 0.99f) return mountRotation;
    return Quaternion::LookRotation(forward, Vector3::up);
}

void PlayerCamera::Chase(float dt) {
    engine::Transform* t = target->transform();
    engine::Transform* self = transform();
    const float targetYaw = t->eulerAngles().y;
    wantedHeight = t->position().y + height;
    // Height and yaw are read back from the transform, so easing continues from wherever the
    // camera really is, for instance after a mounted view.
    currentHeight = self->position().y;
    currentRotationAngle = self->eulerAngles().y;
    // While a look flag is held, the angle set at the end of the previous frame stays in force. A
    // look therefore starts to turn the camera one frame after its flag is set.
    if (!lookLeft && !lookRight && !lookBack) wantedRotationAngle = targetYaw;
    currentRotationAngle =
        Mathf::LerpAngle(currentRotationAngle, wantedRotationAngle, rotationDamping * dt);
    currentHeight = Mathf::Lerp(currentHeight, wantedHeight, heightDamping * dt);
    Vector3 velocity = rigid ? rigid->velocity() : Vector3::zero;
    float wantedDistance = distance;
    // With a distance of 6 m, a multiplier of 0.1 s and a speed of 20 m/s, the wanted distance is
    // 6 + 20 * 0.1 = 8 m. Without a rigidbody the speed counts as zero.
    if (distanceBasedOnVelocity) wantedDistance += velocity.magnitude() * distanceMultiplier;
    currentDistance = Mathf::Lerp(currentDistance, wantedDistance, distanceZoomSpeed * dt);
    currentRotation = Quaternion::Euler(0.0f, currentRotationAngle, 0.0f);
    velocityDir = t->InverseTransformDirection(velocity);
    if (lookLeft) wantedRotationAngle = targetYaw - 90.0f;
    if (lookRight) wantedRotationAngle = targetYaw + 90.0f;
    // The flags are tested in turn and the last one set wins: back over right, right over left.
    if (lookBack) wantedRotationAngle = targetYaw + 180.0f;
    Vector3 p = t->position();
    // The offset is horizontal, because currentRotation holds yaw only. Height comes solely from
    // the eased value, so bumps under the bike do not shake the camera directly.
    wantedPosition =
        Vector3(p.x, currentHeight, p.z) - currentRotation * Vector3::forward * currentDistance;
    self->SetPosition(wantedPosition);
    self->LookAt(p + Vector3(0.0f, lookAtHeight, 0.0f));
}

// Without easing, the camera sits rigidly on the mount. With a bad index or a lost mount it keeps
// its last pose.
void PlayerCamera::FixedView() {
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) return;
    engine::GameObject* mount = fixedCamPosition[static_cast<size_t>(index)].get();
    if (!mount) return;
    transform()->SetPositionAndRotation(mount->transform()->position(),
                                        Levelled(mount->transform()->rotation()));
}

// Here x is the yaw and y the pitch relative to the levelled mount, and both persist between
// frames.
void PlayerCamera::FirstPerson(float dt) {
    if (index < 0 || index >= static_cast<int>(fixedCamPosition.size())) return;
    engine::GameObject* mount = fixedCamPosition[static_cast<size_t>(index)].get();
    if (!mount) return;
    if (allowOrbit) {
        x += orbitX * xSpeed * dt;
        y -= orbitY * ySpeed * dt;
    }
    // Input restarts the timer even when allowOrbit is off.
    if (orbitX != 0.0f || orbitY != 0.0f) {
        autoSnapTimer = 0.0f;
    } else {
        autoSnapTimer += dt;
        if (autoSnapTimer >= 1.0f && autoSnapRotation) {
            // After a second without input the view drifts back to straight ahead: at dt = 0.02
            // each frame removes 2.5 * 0.02 = 5% of the remaining angle.
            x = Mathf::Lerp(x, 0.0f, 2.5f * dt);
            y = Mathf::Lerp(y, 0.0f, 2.5f * dt);
        }
    }
    // Clamped after both the input and the drift, so neither can leave the view outside its
    // limits.
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    x = ClampAngle(x, xMinLimit, xMaxLimit);
    engine::Transform* m = mount->transform();
    // The view offset is multiplied on the right, so it turns within the mount's levelled frame
    // and follows the bike's heading.
    transform()->SetPositionAndRotation(m->position(),
                                        Levelled(m->rotation()) * Quaternion::Euler(y, x, 0.0f));
}

}
