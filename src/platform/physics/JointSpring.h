#pragma once

#include "platform/core/Reflect.h"

namespace engine {

// A spring with damping. For a wheel: `spring` in N/m, `damper` in N per m/s,
// `targetPosition` the share of the suspension travel (0 = fully extended,
// 1 = fully compressed) at which the spring pushes with no force.
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;

    static void Reflect(FieldList<JointSpring>& f) {
        f.Field("spring", &JointSpring::spring).Range(0, 1e9f).Unit("N/m");
        f.Field("damper", &JointSpring::damper).Range(0, 1e9f).Unit("N s/m");
        f.Field("targetPosition", &JointSpring::targetPosition).Range(0, 1);
    }
};

}
