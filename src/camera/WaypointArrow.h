#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

class Statistics;

// On the player's racer: turns the scene's "WaypointArrow" object towards the
// point of the racing line the racer heads for, shown only between the start
// and the end of the race.
class WaypointArrow : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "WaypointArrow";
    static constexpr const char* kArrowName = "WaypointArrow";

    engine::Ref<Statistics> _stats;
    engine::Ref<engine::GameObject> waypointArrow;
    float rotateSpeed = 2.0f;  // 1/s, share of the turn made per second
    bool show = true;

    static void Reflect(engine::FieldList<WaypointArrow>& f);

    void Start() override;
    void LateUpdate() override;
};

}
