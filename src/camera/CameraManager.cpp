/*
 * Chooses which race camera films by enabling one entry of cameraList and disabling the others,
 * and moves the audio listener along with it. Awake prepares the listener and completes the list,
 * which the Activate methods then rely on. The finish rig is a whole object rather than a list
 * entry, so it has its own path, and the minimap camera follows the race state instead.
 */
#include "camera/CameraManager.h"

#include <algorithm>

#include "camera/PlayerCamera.h"
#include "platform/audio/AudioListener.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "race/RaceManager.h"

namespace leanline {

engine::Ref<CameraManager> CameraManager::instance;

void CameraManager::Reflect(engine::FieldList<CameraManager>& f) {
    f.Field("cameraList", &CameraManager::cameraList);
    f.Field("audioListener", &CameraManager::audioListener);
    f.Field("startingGridCamera", &CameraManager::startingGridCamera);
    f.Field("playerCamera", &CameraManager::playerCamera);
    f.Field("cinematicCamera", &CameraManager::cinematicCamera);
    f.Field("finishCinematicCamera", &CameraManager::finishCinematicCamera);
    f.Field("minimapCamera", &CameraManager::minimapCamera);
}

void CameraManager::Awake() {
    instance = this;
    // Exactly one listener in the scene: a fresh one that rides on the active camera.
    for (engine::AudioListener* other :
         engine::World::current()->FindObjectsOfType<engine::AudioListener>(true))
        engine::Object::Destroy(other);
    engine::GameObject* holder = engine::GameObject::Create("AudioListener");
    audioListener = holder->AddComponent<engine::AudioListener>();
    for (engine::Camera* camera :
         {startingGridCamera.get(), playerCamera.get(), cinematicCamera.get()}) {
        if (!camera) continue;
        // Activate only touches cameras in this list, so one assigned to a field but absent from
        // it would never be switched on. The search avoids listing a camera twice.
        if (std::find(cameraList.begin(), cameraList.end(), camera) == cameraList.end())
            cameraList.emplace_back(camera);
    }
}

void CameraManager::OnDestroy() {
    // Cleared only if it still points here, so a manager destroyed late does not wipe out its
    // successor.
    if (instance.get() == this) instance.reset();
}

void CameraManager::Update() {
    RaceManager* race = RaceManager::instance.get();
    // Set again every frame, so a change made to this camera elsewhere lasts only until the next
    // update.
    if (minimapCamera && race) minimapCamera->SetEnabled(race->_raceState == RaceState::Racing);
}

// A null camera changes nothing, so whichever camera was filming carries on.
void CameraManager::Activate(engine::Camera* wanted) {
    if (!wanted) return;
    for (const auto& camera : cameraList) {
        if (!camera) continue;
        if (camera.get() == wanted) {
            camera->SetEnabled(true);
            SetAudioListerParent(camera->transform());
        } else {
            camera->SetEnabled(false);
        }
    }
}

void CameraManager::ActivateStartingGridCamera() {
    Activate(startingGridCamera.get());
}

void CameraManager::ActivatePlayerCamera() {
    Activate(playerCamera.get());
}

void CameraManager::ActivateCinematicCamera() {
    Activate(cinematicCamera.get());
}

void CameraManager::ActivateFinishCinematicCamera() {
    if (!finishCinematicCamera) return;
    for (const auto& camera : cameraList)
        if (camera) camera->SetEnabled(false);
    finishCinematicCamera->SetActive(true);
}

// The replay camera gives way to the player camera; once that is active, further calls go to its
// own SwitchCameras. Nothing here leads back to the replay camera.
void CameraManager::SwicthBetweenReplayCameras() {
    if (cinematicCamera && cinematicCamera->enabled()) {
        ActivatePlayerCamera();
    } else if (playerCamera && playerCamera->enabled()) {
        if (auto* chase = playerCamera->GetComponent<PlayerCamera>()) chase->SwitchCameras();
    }
}

void CameraManager::SetAudioListerParent(engine::Transform* t) {
    if (!audioListener || !t) return;
    engine::Transform* listener = audioListener->transform();
    listener->SetParent(t, false);
    // Zero offset and identity rotation put the listener exactly at the camera, facing the same
    // way, whatever pose it had under its previous parent.
    listener->SetLocalPosition(engine::Vector3::zero);
    listener->SetLocalRotation(engine::Quaternion::identity);
}

}
