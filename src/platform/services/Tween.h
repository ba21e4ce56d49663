#pragma once

#include <cstdint>
#include <functional>

namespace engine {

namespace ui {
class Graphic;
}

using TweenId = std::uint64_t;

// Animates a UI graphic's colour alpha from its value at the moment the tween
// begins (after its delay) to a target, linearly over a duration, then calls
// back. A tween whose graphic is destroyed ends without its callback. Tweens on
// unscaled time go on while the game is paused; the others halt with it.
class Tweener {
public:
    virtual ~Tweener() = default;

    // `duration` and `delay` in seconds (0 reaches the target at the next update).
    virtual TweenId FadeAlpha(ui::Graphic& target, float to, float duration, float delay = 0.0f,
                              std::function<void()> onComplete = nullptr,
                              bool unscaledTime = true) = 0;
    // Stops a tween where it is, without its callback; unknown ids are ignored.
    virtual void Kill(TweenId id) = 0;
    virtual bool IsActive(TweenId id) const = 0;
    virtual int activeCount() const = 0;

    // The engine's tweener (made on first use); null without an engine.
    static Tweener* Get();
};

}
