#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

// Circles the player's racer on unscaled time, so it keeps turning while the
// game is paused. Also the finish camera: switched on after the line, it
// circles and tracks the bike as it rides on.
class OrbitAroundCamera : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "OrbitAroundCamera";

    engine::Ref<engine::GameObject> target;
    float distance = 7.0f;     // m
    float height = 1.0f;       // m
    float rotateSpeed = 5.0f;  // degrees per second
    float x = 0.0f;            // current orbit angle, degrees

    static void Reflect(engine::FieldList<OrbitAroundCamera>& f) {
        f.Field("target", &OrbitAroundCamera::target);
        f.Field("distance", &OrbitAroundCamera::distance).Unit("m");
        f.Field("height", &OrbitAroundCamera::height).Unit("m");
        f.Field("rotateSpeed", &OrbitAroundCamera::rotateSpeed).Unit("deg/s");
        f.Field("x", &OrbitAroundCamera::x).Unit("deg");
    }

    void Update() override;
    void LateUpdate() override;
};

}
