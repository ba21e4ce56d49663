#pragma once

#include "control/UIButton.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

// The on-screen buttons the player's bike reads; empty until the touch
// controls wire them at scene start.
struct MobileInput {
    engine::Ref<UIButton> accelerate;
    engine::Ref<UIButton> brake;
    engine::Ref<UIButton> handBrake;
    engine::Ref<UIButton> nitro;
    engine::Ref<UIButton> steerRight;
    engine::Ref<UIButton> steerLeft;

    static void Reflect(engine::FieldList<MobileInput>& f) {
        f.Field("accelerate", &MobileInput::accelerate);
        f.Field("brake", &MobileInput::brake);
        f.Field("handBrake", &MobileInput::handBrake);
        f.Field("nitro", &MobileInput::nitro);
        f.Field("steerRight", &MobileInput::steerRight);
        f.Field("steerLeft", &MobileInput::steerLeft);
    }
};

}
