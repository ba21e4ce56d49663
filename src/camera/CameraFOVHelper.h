#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/render/Camera.h"

namespace leanline {

// Moves its object along its local depth to make up for a wide field of view:
// at 60° or less it sits at maxZ, one unit nearer per 20° beyond.
class CameraFOVHelper : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "CameraFOVHelper";

    engine::Ref<engine::Camera> thisCamera;
    float minZ = 0;  // local depth limits, m
    float maxZ = 0;
    float speed = 5.0f;  // 1/s
    float targetZ = 0;

    static void Reflect(engine::FieldList<CameraFOVHelper>& f) {
        f.Field("thisCamera", &CameraFOVHelper::thisCamera);
        f.Field("minZ", &CameraFOVHelper::minZ).Unit("m");
        f.Field("maxZ", &CameraFOVHelper::maxZ).Unit("m");
        f.Field("speed", &CameraFOVHelper::speed).Unit("1/s");
    }

    void Update() override;
};

}
