/*
 * Each scripted call is forwarded to the input system that InputSystem::Get() returns at that
 * moment, and nothing is stored here. The work left to these functions is turning mouse button
 * numbers into key codes and deriving mouse movement from positions. Calls reach the input system
 * in the order they are written, so a press has to come before its release, and a pad has to be
 * connected before its number can be used.
 */
#include "platform/input/ScriptedInput.h"

#include <cassert>

#include "platform/input/InputSystem.h"

namespace engine {

namespace {
InputSystem& System() {
    // Fetched on every call and not cached, so a script that outlives one engine feeds the next.
    InputSystem* s = InputSystem::Get();
    // Scripted input needs an engine to feed.
    assert(s && "ScriptedInput used without an engine");
    return *s;
}
}

void ScriptedInput::PressKey(KeyCode key) {
    System().SetKey(key, true);
}
void ScriptedInput::ReleaseKey(KeyCode key) {
    System().SetKey(key, false);
}
void ScriptedInput::TapKey(KeyCode key) {
    System().SetKey(key, true);
    // The release has to come second; the other way round the key would be left held.
    System().SetKey(key, false);
}
void ScriptedInput::RepeatKey(KeyCode key) {
    System().RepeatKey(key);
}
void ScriptedInput::SetMouseButton(int button, bool down) {
    // Mouse0 to Mouse6 are consecutive codes, so button 2 gives Mouse2. Without the range check, 7
    // would land on JoystickButton0 and -1 on Menu.
    if (button >= 0 && button <= 6)
        System().SetKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button), down);
}
void ScriptedInput::MoveMouse(Vector2 position) {
    InputSystem& s = System();
    // The old position is read before it is replaced: going from (100, 50) to (130, 40) adds a
    // delta of (30, -10).
    s.AddMouseDelta(position - s.mousePosition());
    s.SetMousePosition(position);
}
void ScriptedInput::AddMouseDelta(Vector2 pixels) {
    System().AddMouseDelta(pixels);
}
void ScriptedInput::Scroll(Vector2 notches) {
    System().AddScroll(notches);
}
int ScriptedInput::ConnectPad(std::string name) {
    return System().ConnectPad(std::move(name));
}
void ScriptedInput::DisconnectPad(int pad) {
    System().DisconnectPad(pad);
}
void ScriptedInput::SetPadButton(int pad, PadButton button, bool down) {
    // The enumerator's value is used as the button number, so PadButton has to keep the numbering
    // that the int overload takes.
    System().SetPadButton(pad, static_cast<int>(button), down);
}
void ScriptedInput::SetPadButton(int pad, int button, bool down) {
    System().SetPadButton(pad, button, down);
}
void ScriptedInput::SetPadAxis(int pad, PadAxis axis, float value) {
    System().SetPadAxis(pad, axis, value);
}
void ScriptedInput::TouchDown(int finger, Vector2 position) {
    System().TouchDown(finger, position);
}
void ScriptedInput::TouchMove(int finger, Vector2 position) {
    System().TouchMove(finger, position);
}
void ScriptedInput::TouchUp(int finger) {
    System().TouchUp(finger);
}
void ScriptedInput::SetAcceleration(Vector3 g) {
    System().SetAcceleration(g);
}
void ScriptedInput::TypeText(std::string_view utf8) {
    System().AddText(utf8);
}
void ScriptedInput::SetAxisRaw(std::string name, float value) {
    System().SetAxisOverride(std::move(name), value);
}
void ScriptedInput::ClearAxisRaw(std::string_view name) {
    System().ClearAxisOverride(name);
}
void ScriptedInput::ReleaseAll() {
    System().ReleaseAll();
}

}
