#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

// A trigger volume before a bend: a computer driver inside it brakes down to
// `targetSpeed`, in the vehicle's speed unit.
class Brakezone : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "Brakezone";

    float targetSpeed = 50.0f;

    static void Reflect(engine::FieldList<Brakezone>& f) {
        f.Field("targetSpeed", &Brakezone::targetSpeed).Range(0, 1000);
    }
};

}
