#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "race/RaceCameraSeam.h"

namespace engine {
class AudioListener;
class Camera;
class Transform;
}

namespace leanline {

// Switches the race cameras (starting grid, player, replay, finish rig) so that
// exactly one films the race, and keeps the scene's one audio listener on it.
class CameraManager : public engine::Behaviour, public RaceCameraSeam {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "CameraManager";

    static engine::Ref<CameraManager> instance;

    std::vector<engine::Ref<engine::Camera>> cameraList;
    engine::Ref<engine::AudioListener> audioListener;
    engine::Ref<engine::Camera> startingGridCamera;
    engine::Ref<engine::Camera> playerCamera;
    engine::Ref<engine::Camera> cinematicCamera;
    engine::Ref<engine::GameObject> finishCinematicCamera;
    engine::Ref<engine::Camera> minimapCamera;

    static void Reflect(engine::FieldList<CameraManager>& f);

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    void ActivateStartingGridCamera() override;
    void ActivatePlayerCamera() override;
    void ActivateCinematicCamera() override;
    void ActivateFinishCinematicCamera() override;
    void SwicthBetweenReplayCameras();
    void SetAudioListerParent(engine::Transform* t);

private:
    void Activate(engine::Camera* wanted);
};

}
