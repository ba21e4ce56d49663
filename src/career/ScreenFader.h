#pragma once

#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/services/Tween.h"
#include "platform/ui/Image.h"

namespace leanline {

// A full-screen overlay that fades the picture in (to opaque) or out (to clear)
// on unscaled time. The first fader to wake is the one in use and, when
// persistent, its canvas survives scene changes; faders of scenes loaded later
// remove their canvas. The overlay is disabled, so the screen clear, until a
// fade starts.
class ScreenFader : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "ScreenFader";
    // The overlay; its colour's alpha is the fade level, its red, green and blue
    // stay as authored.
    engine::Ref<engine::ui::Image> _image;
    bool isPersistant = true;

    static void Reflect(engine::FieldList<ScreenFader>& f) {
        f.Field("_image", &ScreenFader::_image);
        f.Field("isPersistant", &ScreenFader::isPersistant);
    }

    // The live fader, or null when no scene has one.
    static ScreenFader* Instance() { return instance_.get(); }

    void Awake() override;

    using Callback = std::function<void()>;
    // Durations in seconds of unscaled time.
    void FadeIn(float duration, Callback onEnd = nullptr, bool disableFaderOnEnd = false);
    void FadeOut(float duration, Callback onEnd = nullptr, bool disableFaderOnEnd = false);
    // Fades in over duration / 2 and calls `inBwAction`; fades out inBwDelay +
    // duration / 2 seconds after the start, over duration / 2, disabling the
    // overlay at the end, then calls `onEnd`.
    void FadeInOut(float duration, float inBwDelay, Callback inBwAction, Callback onEnd);

private:
    void Fade(float from, float to, float duration, Callback onEnd, bool disableFaderOnEnd);
    engine::Routine FadeInOutRoutine(float duration, float inBwDelay, Callback inBwAction,
                                     Callback onEnd);

    static inline engine::Ref<ScreenFader> instance_;
    engine::TweenId tween_ = 0;
};

}
