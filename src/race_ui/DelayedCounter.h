#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/ui/Text.h"

namespace leanline {

// Counts a number up in its text step by step, with a looping sound, on real
// time (the results screens count coins while the game is paused).
class DelayedCounter : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "DelayedCounter";

    float countingDelay = 0.1f;  // real seconds between two steps
    engine::Ref<engine::ui::Text> textUi;
    engine::Ref<engine::AudioSource> audioSfx;

    static void Reflect(engine::FieldList<DelayedCounter>& f) {
        f.Field("countingDelay", &DelayedCounter::countingDelay).Unit("s");
        f.Field("textUi", &DelayedCounter::textUi);
        f.Field("audioSfx", &DelayedCounter::audioSfx);
    }

    void Start() override;
    void StartCounting(int start, int end);
    // Counts from 1 to `end`: what a results screen's authored event calls.
    void CountFromOne(int end) { StartCounting(1, end); }
    engine::Routine Count(int start, int end);
    // The step from `start` to `end`: end / 50, at least 1.
    static int Step(int end);

private:
    void TakeParts();
    bool started_ = false;
    engine::Coroutine counting_;
};

}
