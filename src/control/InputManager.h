#pragma once

#include "control/KeyboardInput.h"
#include "control/MobileInput.h"
#include "control/XboxControllerInput.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace leanline {

// The scene's table of the player's bindings: keyboard, game pad and the
// on-screen buttons. One per race scene, published in `instance`.
class InputManager : public engine::Behaviour {
public:
    // The name scene and template files give this component.
    static constexpr const char* kTypeName = "InputManager";

    static engine::Ref<InputManager> instance;

    KeyboardInput keyboardInput;
    XboxControllerInput xboxControllerInput;
    MobileInput mobileInput;
    // Keep the table through scene changes.
    bool dontDestroyOnLoad = false;

    static void Reflect(engine::FieldList<InputManager>& f) {
        f.Field("keyboardInput", &InputManager::keyboardInput);
        f.Field("xboxControllerInput", &InputManager::xboxControllerInput);
        f.Field("mobileInput", &InputManager::mobileInput);
        f.Field("dontDestroyOnLoad", &InputManager::dontDestroyOnLoad);
    }

    void Awake() override;
    void OnDestroy() override;
};

}
