#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "race/RacerMarkerSeam.h"

namespace leanline {

// A marker hovering high over a racer, at the height it had when the race
// began whatever the road does, turned with the racer about the vertical only.
class RacerPointer : public engine::Behaviour, public RacerMarkerSeam {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "RacerPointer";

    engine::Ref<engine::GameObject> target;
    float height = 25.0f;       // m above the racer at start
    float wantedHeight = 0.0f;  // world height of the pointer, m, fixed at start

    static void Reflect(engine::FieldList<RacerPointer>& f) {
        f.Field("target", &RacerPointer::target);
        f.Field("height", &RacerPointer::height).Unit("m");
        f.Field("wantedHeight", &RacerPointer::wantedHeight).Unit("m");
    }

    void SetTarget(engine::GameObject* racer) override { target = racer; }
    void Start() override;
    void LateUpdate() override;

private:
    bool heightFixed_ = false;
};

}
