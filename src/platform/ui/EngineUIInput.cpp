/*
 * Fills one frame of UI input by polling the engine's input state. Pointers come from touches or
 * else the mouse, navigation from named axes with key fallbacks, and text and editing keys from
 * typed characters plus key presses. It keeps no state between calls and appends to the frame's
 * lists, so the caller must pass a fresh frame.
 */
#include "platform/ui/EngineUIInput.h"

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace engine::ui {

namespace {

// The fallback key counts only when no such button is configured; a configured one replaces it
// entirely.
bool Pressed(std::string_view button, KeyCode fallback) {
    return Input::HasAxis(button) ? Input::GetButtonDown(button) : Input::GetKeyDown(fallback);
}

float Axis(std::string_view name, KeyCode negative, KeyCode positive) {
    if (Input::HasAxis(name)) return Input::GetAxisRaw(name);
    // Opposite keys held together cancel out: 1 - 1 = 0.
    return (Input::GetKey(positive) ? 1.0f : 0.0f) - (Input::GetKey(negative) ? 1.0f : 0.0f);
}

}

void EngineUIInput::Read(UIInputFrame& frame) {
    Engine* engine = Engine::current();
    if (!engine || !engine->GetModule<InputSystem>()) return;

    std::vector<Touch> touches = Input::touches();
    for (const Touch& t : touches) {
        // An ended touch is still reported, with down false, so its release arrives with the final
        // position.
        bool down = t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
        frame.pointers.push_back({t.fingerId, t.position, down, PointerButton::Left});
    }
    if (touches.empty()) {
        Vector3 m = Input::mousePosition();
        frame.pointers.push_back({-1, {m.x, m.y}, Input::GetMouseButton(0), PointerButton::Left});
    }

    frame.move = {Axis("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow),
                  Axis("Vertical", KeyCode::DownArrow, KeyCode::UpArrow)};
    frame.submit = Pressed("Submit", KeyCode::Return);
    frame.cancel = Pressed("Cancel", KeyCode::Escape);

    // Typed text carries backspace with the system's key repeat; return is
    // taken from the key itself, whichever way the device reports it.
    for (char c : Input::inputString()) {
        if (c == '\b')
            frame.keys.push_back(UIKey::Backspace);
        else if (c != '\n' && c != '\r')
            frame.text.push_back(c);
    }
    const std::pair<KeyCode, UIKey> keys[] = {
        {KeyCode::Return, UIKey::Return},    {KeyCode::KeypadEnter, UIKey::Return},
        {KeyCode::Delete, UIKey::Delete},    {KeyCode::LeftArrow, UIKey::Left},
        {KeyCode::RightArrow, UIKey::Right}, {KeyCode::Home, UIKey::Home},
        {KeyCode::End, UIKey::End},          {KeyCode::Escape, UIKey::Escape}};
    // Reports only the frame a key goes down, so unlike backspace from typed text these do not
    // repeat while held.
    for (const auto& [code, key] : keys)
        if (Input::GetKeyDown(code)) frame.keys.push_back(key);
}

}
