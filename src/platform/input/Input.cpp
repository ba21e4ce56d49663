/*
 * Gives game code a static view of the current InputSystem, fetched anew on each call and never
 * kept. When there is none, reads fall back to false, zero or empty values, so callers need no
 * check of their own. Mouse buttons take the same path as keys, after their number is turned into
 * a key code.
 */
#include "platform/input/Input.h"

#include "platform/input/InputSystem.h"

namespace engine {

namespace {
InputSystem* System() {
    return InputSystem::Get();
}
// Counts on the mouse codes following Mouse0 in order, so 2 gives the code two after it. A number
// outside 0..6 becomes None rather than some unrelated key.
KeyCode MouseCode(int button) {
    if (button < 0 || button > 6) return KeyCode::None;
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}
}

float Input::GetAxis(std::string_view name) {
    auto* s = System();
    return s ? s->GetAxis(name, false) : 0.0f;
}
float Input::GetAxisRaw(std::string_view name) {
    auto* s = System();
    return s ? s->GetAxis(name, true) : 0.0f;
}
bool Input::GetButton(std::string_view name) {
    auto* s = System();
    return s && s->GetButton(name);
}
bool Input::GetButtonDown(std::string_view name) {
    auto* s = System();
    return s && s->GetButtonDown(name);
}
bool Input::GetButtonUp(std::string_view name) {
    auto* s = System();
    return s && s->GetButtonUp(name);
}
bool Input::HasAxis(std::string_view name) {
    auto* s = System();
    return s && s->HasAxis(name);
}
bool Input::GetKey(KeyCode key) {
    auto* s = System();
    return s && s->GetKey(key);
}
bool Input::GetKeyDown(KeyCode key) {
    auto* s = System();
    return s && s->GetKeyDown(key);
}
bool Input::GetKeyUp(KeyCode key) {
    auto* s = System();
    return s && s->GetKeyUp(key);
}
bool Input::anyKey() {
    auto* s = System();
    return s && s->anyKey();
}
bool Input::anyKeyDown() {
    auto* s = System();
    return s && s->anyKeyDown();
}
Vector3 Input::mousePosition() {
    auto* s = System();
    // The fallback is a default Vector2, and the z of 0 is added here because the system's
    // position has two parts.
    Vector2 p = s ? s->mousePosition() : Vector2();
    return {p.x, p.y, 0.0f};
}
bool Input::GetMouseButton(int button) {
    return GetKey(MouseCode(button));
}
bool Input::GetMouseButtonDown(int button) {
    return GetKeyDown(MouseCode(button));
}
bool Input::GetMouseButtonUp(int button) {
    return GetKeyUp(MouseCode(button));
}
Vector2 Input::mouseScrollDelta() {
    auto* s = System();
    return s ? s->mouseScrollDelta() : Vector2();
}
int Input::touchCount() {
    auto* s = System();
    return s ? static_cast<int>(s->touches().size()) : 0;
}
Touch Input::GetTouch(int index) {
    auto* s = System();
    // An index outside this frame's list gives a default Touch: with two touches, 2 and -1 both
    // do. A caller can't tell that from the result, so it should check touchCount first.
    if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return Touch{};
    return s->touches()[static_cast<std::size_t>(index)];
}
// Returns a copy, which the caller may keep after the frame's touches change; GetTouch avoids
// copying the whole list for one entry.
std::vector<Touch> Input::touches() {
    auto* s = System();
    return s ? s->touches() : std::vector<Touch>{};
}
Vector3 Input::acceleration() {
    auto* s = System();
    return s ? s->acceleration() : Vector3();
}
std::string Input::inputString() {
    auto* s = System();
    return s ? s->inputString() : std::string();
}
std::vector<std::string> Input::GetJoystickNames() {
    auto* s = System();
    return s ? s->GetJoystickNames() : std::vector<std::string>{};
}

}
