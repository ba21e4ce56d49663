#pragma once

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {

// Switches a group of light projectors (the brake lights' red glow on the
// road behind) on while the vehicle among this object's parents brakes,
// and off otherwise. The first projector's state stands for the group.
class BrakeLightProjector : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "BrakeLightProjector";

    std::vector<engine::Ref<engine::GameObject>> lightProjectors;
    engine::Ref<Motorbike_Controller> vehicle;  // found among the parents

    static void Reflect(engine::FieldList<BrakeLightProjector>& f);

    void Start() override;
    void Update() override;
};

}
