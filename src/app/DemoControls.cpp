#include "app/DemoControls.h"

#include <fmt/format.h>

#include <cmath>

#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/math/Mathf.h"

namespace leanline {

namespace {

using engine::Input;
using engine::KeyCode;

// Standard pad buttons by number, as the status text names them.
constexpr const char* kPadButtonNames[engine::kPadButtons] = {
    "A",         "B",         "X",          "Y",       "LB",      "RB",       "Back",
    "Start",     "LeftStick", "RightStick", "Guide",   "DPadUp",  "DPadDown", "DPadLeft",
    "DPadRight", "Misc",      "Paddle1",    "Paddle2", "Paddle3", "Paddle4"};

// Past this much travel (of the full -1..1) the left stick counts as pushed.
constexpr float kStickPushed = 0.5f;

bool IsAnyPadCode(KeyCode key) {
    int pad = 0, button = 0;
    return engine::DecodeJoystickButton(key, &pad, &button) && pad == 0;
}

}

std::string DemoControls::InputName(KeyCode key) {
    int pad = 0, button = 0;
    if (engine::DecodeJoystickButton(key, &pad, &button)) {
        const char* name = kPadButtonNames[button];
        return pad == 0 ? fmt::format("pad {}", name) : fmt::format("pad {} {}", pad, name);
    }
    switch (key) {
        case KeyCode::Mouse0:
            return "left mouse button";
        case KeyCode::Mouse1:
            return "right mouse button";
        case KeyCode::Mouse2:
            return "middle mouse button";
        default:
            return std::string(engine::EnumName(key));
    }
}

void DemoControls::Start() {
    ShowStatus();
}

void DemoControls::Update() {
    NoteInput();
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::JoystickButton7)) {
        engine::Application::Quit(0);
        return;
    }
    if (Input::GetKeyDown(KeyCode::Tab) || Input::GetKeyDown(KeyCode::JoystickButton2))
        SelectNext();
    if (Input::GetKeyDown(KeyCode::Space) || Input::GetKeyDown(KeyCode::JoystickButton0))
        PlaySound();
    MoveSelected();
    ShowStatus();
}

void DemoControls::PlaySound() {
    engine::AudioSource* source = sound.get();
    if (!source) return;
    source->Play();
    ++soundsPlayed_;
    ShowStatus();
}

void DemoControls::SelectNext() {
    const int count = static_cast<int>(targets.size());
    for (int step = 1; step <= count; ++step) {
        int next = (selected_ + step) % count;
        if (targets[next].get()) {
            selected_ = next;
            return;
        }
    }
}

engine::Transform* DemoControls::selected() const {
    if (selected_ < static_cast<int>(targets.size()))
        if (engine::Transform* t = targets[selected_].get()) return t;
    // The selected one is gone: the first one left stands in.
    for (const auto& target : targets)
        if (engine::Transform* t = target.get()) return t;
    return nullptr;
}

// Keeps the name of the key or pad button that went down this frame (a
// numbered pad before the any-pad code of the same press), or the left stick
// when it was just pushed out of its centre.
void DemoControls::NoteInput() {
    if (Input::anyKeyDown()) {
        KeyCode anyPad = KeyCode::None;
        KeyCode found = KeyCode::None;
        for (int code = 1; code < engine::kKeyCodeCount && found == KeyCode::None; ++code) {
            auto key = static_cast<KeyCode>(code);
            if (!Input::GetKeyDown(key)) continue;
            if (IsAnyPadCode(key)) {
                if (anyPad == KeyCode::None) anyPad = key;
            } else {
                found = key;
            }
        }
        if (found == KeyCode::None) found = anyPad;
        if (found != KeyCode::None) lastInput_ = InputName(found);
    }
    engine::Vector2 stick(Input::GetAxisRaw("LeftAnalogHorizontal"),
                          Input::GetAxisRaw("LeftAnalogVertical"));
    const bool pushed = stick.magnitude() > kStickPushed;
    if (pushed && !stickPushed_) lastInput_ = "left stick";
    stickPushed_ = pushed;
}

void DemoControls::MoveSelected() {
    engine::Transform* target = selected();
    if (!target) return;
    // Keys and stick through the shared axes; diagonals no faster than straight.
    engine::Vector3 move(Input::GetAxis("Horizontal"), 0.0f, Input::GetAxis("Vertical"));
    if (move.sqrMagnitude() > 1.0f) move = move / move.magnitude();
    if (move.sqrMagnitude() == 0.0f) return;
    engine::Vector3 p = target->position() + move * (moveSpeed * engine::Time::deltaTime());
    p.x = engine::Mathf::Clamp(p.x, -areaHalfSize, areaHalfSize);
    p.z = engine::Mathf::Clamp(p.z, -areaHalfSize, areaHalfSize);
    target->SetPosition(p);
}

void DemoControls::ShowStatus() {
    engine::ui::Text* text = statusText.get();
    if (!text) return;
    engine::Transform* target = selected();
    std::string line =
        fmt::format("Last input: {}\nMoving: {}  ·  sounds played: {}", lastInput_,
                    target ? target->gameObject()->name : std::string("nothing"), soundsPlayed_);
    // Only a changed text is laid out again.
    if (text->text != line) text->text = line;
}

}
