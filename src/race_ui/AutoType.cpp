/*
 * Runs a coroutine that appends the message to the text, with a sound per character, then sets the
 * time scale to 1 and raises the end event.
 */
#include "race_ui/AutoType.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Time.h"
#include "platform/ui/Text.h"

namespace leanline {

void AutoType::StartTyping(std::string Message) {
    message = std::move(Message);
    if (!T) T = GetComponent<engine::ui::Text>();
    if (T) T->text.clear();
    StartCoroutine(TypeText());
}

engine::Routine AutoType::TypeText() {
    // A copy, so a later StartTyping cannot change the string under this loop.
    const std::string typing = message;
    for (char letter : typing) {
        if (T) T->text += letter;
        if (sound)
            if (auto* source = GetComponent<engine::AudioSource>()) source->PlayOneShot(sound);
        co_await engine::NextFrame();
        co_await engine::WaitForSecondsRealtime(letterPause);
    }
    engine::Time::SetTimeScale(1.0f);
    OnTextTypingEnd.Invoke();
}

}
