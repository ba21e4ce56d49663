#pragma once

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/data/Assets.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace leanline {

// Types a message into its text one character at a time, on real time; when
// done it sets the game running again and raises `OnTextTypingEnd`.
class AutoType : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "AutoType";

    float letterPause = 0.2f;  // real seconds after each character
    engine::AssetRef<engine::AudioClip> sound;
    engine::Ref<engine::ui::Text> T;
    std::string message;
    engine::ui::UIEvent<> OnTextTypingEnd;

    static void Reflect(engine::FieldList<AutoType>& f) {
        f.Field("letterPause", &AutoType::letterPause).Unit("s");
        f.Field("sound", &AutoType::sound);
        f.Field("T", &AutoType::T);
        f.Field("message", &AutoType::message);
        f.Field("OnTextTypingEnd", &AutoType::OnTextTypingEnd);
    }

    void StartTyping(std::string Message);
    engine::Routine TypeText();
};

}
