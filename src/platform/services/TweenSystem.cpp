/*
 * Runs alpha fades from one list. FadeAlpha appends a tween, and AfterPhysics hands both frame
 * times to Advance, which moves the tweens, removes those that finished or lost their graphic, and
 * then calls back. A tween counts as active for as long as it is in the list.
 */
#include "platform/services/TweenSystem.h"

#include <algorithm>
#include <memory>

#include "platform/data/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/Graphic.h"

namespace engine {

Tweener* Tweener::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* tweens = engine->GetModule<TweenSystem>()) return tweens;
    return engine->AddModule(std::make_unique<TweenSystem>());
}

TweenId TweenSystem::FadeAlpha(ui::Graphic& target, float to, float duration, float delay,
                               std::function<void()> onComplete, bool unscaledTime) {
    AlphaTween t;
    t.id = nextId_++;
    t.target = &target;
    t.to = to;
    // Advance uses a negative duration as its removal mark, so a negative request becomes 0 and
    // finishes in the first step after the delay.
    t.duration = std::max(duration, 0.0f);
    t.delay = std::max(delay, 0.0f);
    t.unscaledTime = unscaledTime;
    t.onComplete = std::move(onComplete);
    tweens_.push_back(std::move(t));
    return tweens_.back().id;
}

void TweenSystem::Kill(TweenId id) {
    std::erase_if(tweens_, [id](const AlphaTween& t) { return t.id == id; });
}

bool TweenSystem::IsActive(TweenId id) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [id](const AlphaTween& t) { return t.id == id; });
}

void TweenSystem::AfterPhysics() {
    Advance(Time::deltaTime(), Time::unscaledDeltaTime());
}

void TweenSystem::Advance(float gameSeconds, float realSeconds) {
    // Callbacks may start or kill tweens, so the finished ones are collected first
    // and called after the list is settled.
    std::vector<std::function<void()>> finished;
    for (AlphaTween& t : tweens_) {
        ui::Graphic* g = t.target.get();
        if (!g) {
            t.duration = -1;  // marks it for removal, without its callback
            continue;
        }
        float step = t.unscaledTime ? realSeconds : gameSeconds;
        if (!t.started) {
            // Time left over from the delay goes into the fade: a delay of 0.5 with steps of 0.2
            // drops to 0.3, then 0.1, and the third step starts the fade with 0.1.
            if (t.delay > step) {
                t.delay -= step;
                continue;
            }
            step -= t.delay;
            t.delay = 0;
            t.started = true;
            t.from = g->color.a;
        }
        t.elapsed += step;
        // The zero test comes first to avoid dividing by 0. Fading from 1 to 0 over 2 seconds, 0.5
        // elapsed gives k = 0.25 and alpha 0.75.
        float k = t.duration <= 0 ? 1.0f : std::min(t.elapsed / t.duration, 1.0f);
        g->SetAlpha(t.from + (t.to - t.from) * k);
        if (k >= 1.0f) {
            finished.push_back(std::move(t.onComplete));
            t.duration = -1;
        }
    }
    std::erase_if(tweens_, [](const AlphaTween& t) { return t.duration < 0; });
    // Tweens started here first move at the next Advance. Killing a tween that finished in this
    // same pass does not stop its callback, which is already collected.
    for (auto& callback : finished)
        if (callback) callback();
}

}
