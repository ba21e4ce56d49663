/*
 * Picks the desktop device from this frame's activity. The pad is tested first and wins when both
 * are in use, so a key press cannot take over while a stick is off centre.
 */
#include "control/DeviceSwitch.h"

#include "platform/core/Debug.h"

namespace leanline {

InputController DeviceSwitch::Step(InputController current, bool padActive, bool keyOrMouseDown) {
    if (current != InputController::XboxController && padActive) {
        current = InputController::XboxController;
        engine::Debug::Log("Switched to Controller input");
    }
    if (current == InputController::Keyboard) return current;
    if (!padActive && keyOrMouseDown) {
        current = InputController::Keyboard;
        engine::Debug::Log("Switched to Keyboard input");
    }
    return current;
}

}
