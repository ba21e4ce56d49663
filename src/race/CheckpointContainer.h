#pragma once

#include "platform/core/Behaviour.h"

namespace leanline {

// Marks the object whose descendants are the track's checkpoints.
class CheckpointContainer : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "CheckpointContainer";
};

}
