#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

enum class CheckpointType : int { Speedtrap = 0, TimeCheckpoint = 1 };
LEANLINE_REFLECT_ENUM(CheckpointType, {"Speedtrap", 0}, {"TimeCheckpoint", 1})

// A trigger volume on the track that the racer statistics count: a speed trap
// (speed-trap races add the racer's speed there) or a time checkpoint
// (checkpoint races add `timeToAdd` to the racer's count-down clock).
class Checkpoint : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "Checkpoint";

    CheckpointType checkpointType = CheckpointType::Speedtrap;
    // Seconds added to the clock at a time checkpoint.
    float timeToAdd = 10.0f;

    static void Reflect(engine::FieldList<Checkpoint>& f) {
        f.Field("checkpointType", &Checkpoint::checkpointType);
        f.Field("timeToAdd", &Checkpoint::timeToAdd).Unit("s");
    }
};

}
