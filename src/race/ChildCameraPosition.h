#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

// How the player camera views the player's vehicle (the player camera's own
// modes; a camera mount says which one it offers).
enum class CameraMode : int { Chase = 0, Fixed = 1, FirstPerson = 2 };
LEANLINE_REFLECT_ENUM(CameraMode, {"Chase", 0}, {"Fixed", 1}, {"FirstPerson", 2})

// Marks a child object of a vehicle as a camera mount: a fixed view, or a
// first-person seat.
class ChildCameraPosition : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "ChildCameraPosition";

    CameraMode mode = CameraMode::Fixed;

    static void Reflect(engine::FieldList<ChildCameraPosition>& f) {
        f.Field("mode", &ChildCameraPosition::mode);
    }
};

}
