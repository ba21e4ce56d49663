#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

// Keeps an object over the player (at a fixed height) and/or turned with the
// player's heading, in the late pass; the player is found by its tag until
// there is one.
class MinimapFollowTarget : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "MinimapFollowTarget";

    engine::Ref<engine::Transform> target;
    float height = 100.0f;  // world height, m
    bool followPosition = false;
    bool followRotation = false;

    static void Reflect(engine::FieldList<MinimapFollowTarget>& f) {
        f.Field("target", &MinimapFollowTarget::target);
        f.Field("height", &MinimapFollowTarget::height).Unit("m");
        f.Field("followPosition", &MinimapFollowTarget::followPosition);
        f.Field("followRotation", &MinimapFollowTarget::followRotation);
    }

    void Update() override;
    void LateUpdate() override;
};

}
