/*
 * Counts a number up in a text from a coroutine while a sound loops, keeping one count at a time.
 */
#include "race_ui/DelayedCounter.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Debug.h"
#include "platform/ui/Text.h"

namespace leanline {

void DelayedCounter::TakeParts() {
    started_ = true;
    if (!textUi) textUi = GetComponent<engine::ui::Text>();
    if (!audioSfx) audioSfx = GetComponent<engine::AudioSource>();
}

void DelayedCounter::Start() {
    TakeParts();
}

int DelayedCounter::Step(int end) {
    // Keeps a count to about 50 steps: 1000 gives 20, while 30 / 50 is 0 and is raised to 1, or
    // the loop would not advance.
    return std::max(end / 50, 1);
}

void DelayedCounter::StartCounting(int start, int end) {
    // Counting may be asked for before Start has run.
    if (!started_) TakeParts();
    if (counting_) StopCoroutine(counting_);
    counting_ = StartCoroutine(Count(start, end));
}

engine::Routine DelayedCounter::Count(int start, int end) {
    engine::Debug::Log("start " + std::to_string(start) + " end" + std::to_string(end));
    if (audioSfx) {
        audioSfx->loop = true;
        audioSfx->Play();
    }
    engine::Debug::Log("loopIncrement" + std::to_string(end / 50));
    const int step = Step(end);
    for (int i = start; i <= end; i += step) {
        if (textUi) textUi->text = std::to_string(i);
        co_await engine::WaitForSecondsRealtime(countingDelay);
    }
    // Steps can miss the end: 1 to 120 by 2 stops at 119.
    if (textUi) textUi->text = std::to_string(end);
    if (audioSfx) audioSfx->Stop();
}

}
