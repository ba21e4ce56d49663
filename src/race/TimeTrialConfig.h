#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"

namespace leanline {

// The flying start of a time trial: the bike rides up to the line (by itself
// when the race manager's `timeTrialAutoDrive` is on) and the race starts the
// moment it crosses it. Added to the player's vehicle by racer placement;
// removes itself once the race has started.
class TimeTrialConfig : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "TimeTrialConfig";

    // The start routine is running or has run.
    bool runningRoutine = false;

    static void Reflect(engine::FieldList<TimeTrialConfig>& f) {
        f.Field("runningRoutine", &TimeTrialConfig::runningRoutine);
    }

    void Start() override;
    void OnTriggerEnter(engine::Collider& other) override;
    // The line was crossed by this vehicle (the trigger's object is the line).
    void LineCrossed(engine::GameObject& line);
    engine::Routine StartTimeTrial();
};

}
