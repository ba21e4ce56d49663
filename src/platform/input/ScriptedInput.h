#pragma once

#include <string>
#include <string_view>

#include "platform/input/GamePad.h"
#include "platform/input/KeyCode.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace engine {

// Plays the player's part in tests and headless runs: each call is a device
// report to the current engine's input system, exactly as SDL's events are,
// so it takes effect at the next frame and axis smoothing runs for real.
class ScriptedInput {
public:
    static void PressKey(KeyCode key);
    static void ReleaseKey(KeyCode key);
    // Press and release before the next frame: reads as down and up once.
    static void TapKey(KeyCode key);
    // One key repeat of a held key, as the system sends while it stays down.
    static void RepeatKey(KeyCode key);
    static void SetMouseButton(int button, bool down);
    // Pixels from the bottom-left corner; the move also counts as mouse movement.
    static void MoveMouse(Vector2 position);
    static void AddMouseDelta(Vector2 pixels);
    static void Scroll(Vector2 notches);
    // Plugs in a pad and returns its number (1, 2, ...).
    static int ConnectPad(std::string name = "Scripted pad");
    static void DisconnectPad(int pad);
    static void SetPadButton(int pad, PadButton button, bool down);
    static void SetPadButton(int pad, int button, bool down);
    static void SetPadAxis(int pad, PadAxis axis, float value);
    static void TouchDown(int finger, Vector2 position);
    static void TouchMove(int finger, Vector2 position);
    static void TouchUp(int finger);
    static void SetAcceleration(Vector3 gravityUnits);
    static void TypeText(std::string_view utf8);
    // Makes a named axis read `value` (raw and smoothed) until cleared.
    static void SetAxisRaw(std::string name, float value);
    static void ClearAxisRaw(std::string_view name);
    // Lets go of everything.
    static void ReleaseAll();
};

}
