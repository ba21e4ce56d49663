/*
 * Fades one overlay image by tweening its alpha. FadeIn and FadeOut both go through Fade, which
 * replaces a running tween, while FadeInOut chains the two in a coroutine.
 */
#include "career/ScreenFader.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace leanline {

void ScreenFader::Awake() {
    // The overlay's canvas is the parent object; a fader without one stands alone.
    engine::GameObject* canvas = gameObject()->parent() ? gameObject()->parent() : gameObject();
    if (!instance_) {
        instance_ = this;
        if (isPersistant) engine::World::current()->DontDestroyOnLoad(*canvas);
    } else if (instance_.get() != this) {
        engine::Object::Destroy(canvas);
    }
    if (_image) _image->SetEnabled(false);
}

void ScreenFader::FadeIn(float duration, Callback onEnd, bool disableFaderOnEnd) {
    Fade(0.0f, 1.0f, duration, std::move(onEnd), disableFaderOnEnd);
}

void ScreenFader::FadeOut(float duration, Callback onEnd, bool disableFaderOnEnd) {
    Fade(1.0f, 0.0f, duration, std::move(onEnd), disableFaderOnEnd);
}

void ScreenFader::FadeInOut(float duration, float inBwDelay, Callback inBwAction, Callback onEnd) {
    StartCoroutine(FadeInOutRoutine(duration, inBwDelay, std::move(inBwAction), std::move(onEnd)));
}

void ScreenFader::Fade(float from, float to, float duration, Callback onEnd,
                       bool disableFaderOnEnd) {
    engine::ui::Image* image = _image.get();
    engine::Tweener* tweens = engine::Tweener::Get();
    // Without an image or tween service the callback still runs, at once, so a caller that
    // continues from it is not left waiting.
    if (!image || !tweens) {
        if (onEnd) onEnd();
        return;
    }
    // A new fade takes over from one under way.
    tweens->Kill(tween_);
    image->SetEnabled(true);
    image->SetAlpha(from);
    // The tween may outlast the image, so the callback holds a reference that empties itself
    // instead of the raw pointer.
    engine::Ref<engine::ui::Image> overlay(image);
    tween_ = tweens->FadeAlpha(*image, to, duration, 0.0f,
                               [overlay, onEnd = std::move(onEnd), disableFaderOnEnd] {
                                   // Disabled before `onEnd` runs, so a fade started by that
                                   // callback keeps its overlay enabled.
                                   if (disableFaderOnEnd && overlay) overlay->SetEnabled(false);
                                   if (onEnd) onEnd();
                               });
}

engine::Routine ScreenFader::FadeInOutRoutine(float duration, float inBwDelay, Callback inBwAction,
                                              Callback onEnd) {
    FadeIn(duration / 2, std::move(inBwAction), false);
    // With a duration of 2 and a delay of 0.5, the screen is opaque at 1 s, starts clearing at 1.5
    // s and is clear at 2.5 s.
    co_await engine::WaitForSecondsRealtime(inBwDelay + duration / 2);
    FadeOut(duration / 2, std::move(onEnd), true);
}

}
