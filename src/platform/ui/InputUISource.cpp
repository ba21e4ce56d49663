/*
 * Turns the engine's current touches, mouse, axes and keys into one UIInputFrame for the UI. Read
 * clears the frame and fills it in one pass: pointers first, then navigation and the submit and
 * cancel presses, then typed text and editing keys. Named axes and buttons are preferred, with
 * plain keys standing in for a name that is not set up. No state is kept between calls, so the
 * result depends on InputSystem and Input alone.
 */
#include "platform/ui/InputUISource.h"

#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"

namespace engine {

namespace {

// Writes `out` only when it returns true, so the caller must check the result before using the
// key.
bool EditingKey(KeyCode key, ui::UIKey* out) {
    switch (key) {
        case KeyCode::Backspace:
            *out = ui::UIKey::Backspace;
            return true;
        case KeyCode::Delete:
            *out = ui::UIKey::Delete;
            return true;
        case KeyCode::LeftArrow:
            *out = ui::UIKey::Left;
            return true;
        case KeyCode::RightArrow:
            *out = ui::UIKey::Right;
            return true;
        case KeyCode::Home:
            *out = ui::UIKey::Home;
            return true;
        case KeyCode::End:
            *out = ui::UIKey::End;
            return true;
        // Both Enter keys become one Return.
        case KeyCode::Return:
        case KeyCode::KeypadEnter:
            *out = ui::UIKey::Return;
            return true;
        case KeyCode::Escape:
            *out = ui::UIKey::Escape;
            return true;
        default:
            return false;
    }
}

float AxisOr(const char* name, KeyCode negative, KeyCode positive) {
    if (Input::HasAxis(name)) return Input::GetAxisRaw(name);
    // Opposite keys held together cancel out to 0.
    return (Input::GetKey(positive) ? 1.0f : 0.0f) - (Input::GetKey(negative) ? 1.0f : 0.0f);
}

bool ButtonOr(const char* name, KeyCode key) {
    return Input::HasAxis(name) ? Input::GetButtonDown(name) : Input::GetKeyDown(key);
}

}

void InputUISource::Read(ui::UIInputFrame& frame) {
    frame = {};
    InputSystem* input = InputSystem::Get();
    if (!input) return;

    if (!input->touches().empty()) {
        for (const Touch& t : input->touches()) {
            // A lifted finger is still reported, as not pressed, so the release arrives with its
            // position.
            bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            frame.pointers.push_back({t.fingerId, t.position, !lifted, ui::PointerButton::Left});
        }
    } else {
        Vector2 at = input->mousePosition();
        // A click pressed and released between two frames still counts as a press.
        frame.pointers.push_back({-1, at, Input::GetMouseButton(0) || Input::GetMouseButtonDown(0),
                                  ui::PointerButton::Left});
        const struct {
            int button, id;
            ui::PointerButton kind;
        } others[] = {{1, -2, ui::PointerButton::Right}, {2, -3, ui::PointerButton::Middle}};
        for (const auto& o : others)
            if (Input::GetMouseButton(o.button) || Input::GetMouseButtonUp(o.button))
                frame.pointers.push_back({o.id, at, Input::GetMouseButton(o.button), o.kind});
    }

    frame.move = {AxisOr("Horizontal", KeyCode::LeftArrow, KeyCode::RightArrow),
                  AxisOr("Vertical", KeyCode::DownArrow, KeyCode::UpArrow)};
    frame.submit = ButtonOr("Submit", KeyCode::Return);
    frame.cancel = ButtonOr("Cancel", KeyCode::Escape);

    // Typed characters only: control characters arrive as editing keys.
    for (char c : input->inputString()) {
        // As a signed char, the bytes of a multi-byte UTF-8 character would be negative and fail
        // the 0x20 test; unsigned, they pass.
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) frame.text.push_back(c);
    }
    for (KeyCode key : input->keyPresses()) {
        ui::UIKey k;
        if (EditingKey(key, &k)) frame.keys.push_back(k);
    }
}

}
