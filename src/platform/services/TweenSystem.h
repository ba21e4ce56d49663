#pragma once

#include <functional>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"
#include "platform/services/Tween.h"

namespace engine {

// The engine module behind Tweener: tweens advance after the frame's physics
// steps, before Update, so components see this frame's alpha.
class TweenSystem final : public EngineModule, public Tweener {
public:
    TweenId FadeAlpha(ui::Graphic& target, float to, float duration, float delay,
                      std::function<void()> onComplete, bool unscaledTime) override;
    void Kill(TweenId id) override;
    bool IsActive(TweenId id) const override;
    int activeCount() const override { return static_cast<int>(tweens_.size()); }

    void AfterPhysics() override;
    // Advances every tween by the given times (seconds).
    void Advance(float gameSeconds, float realSeconds);

private:
    struct AlphaTween {
        TweenId id;
        Ref<ui::Graphic> target;
        float from = 0, to = 0;
        float duration = 0, delay = 0;
        float elapsed = 0;  // since the end of the delay
        bool started = false;
        bool unscaledTime = true;
        std::function<void()> onComplete;
    };
    std::vector<AlphaTween> tweens_;
    TweenId nextId_ = 1;
};

}
