#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

// Keeps its object (with the whole tree it belongs to) alive across scene loads.
class DontDestroy : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "DontDestroy";
    static void Reflect(engine::FieldList<DontDestroy>&) {}
    void Awake() override;
};

}
