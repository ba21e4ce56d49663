#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

// The replay camera: films the player's racer from whichever filming point
// along the track is nearest, widening its view as the racer gets farther.
class CinematicCamera : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "CinematicCamera";

    engine::Ref<engine::GameObject> target;
    engine::Ref<engine::GameObject> CameraPositionsParent;
    std::vector<engine::Ref<engine::GameObject>> cameraPositions;
    engine::Ref<engine::GameObject> closestPosition;

    static void Reflect(engine::FieldList<CinematicCamera>& f) {
        f.Field("target", &CinematicCamera::target);
        f.Field("CameraPositionsParent", &CinematicCamera::CameraPositionsParent);
        f.Field("cameraPositions", &CinematicCamera::cameraPositions);
        f.Field("closestPosition", &CinematicCamera::closestPosition);
    }

    void Start() override;
    void Update() override;
    void LateUpdate() override;

    // The field of view wanted at `distance` units from the target, degrees.
    static float WantedFieldOfView(float distance);
};

}
