#pragma once

#include <string>
#include <vector>

#include "platform/math/Vector2.h"
#include "platform/ui/EventHandlers.h"

namespace engine::ui {

// Keys a text field edits with.
enum class UIKey { Backspace, Delete, Left, Right, Home, End, Return, Escape };

// One pointer as the device reports it this frame.
struct UIPointer {
    int id = -1;        // mouse -1 (left), -2 (right), -3 (middle); fingers from 0
    Vector2 position;   // screen pixels, origin bottom left, y up
    bool down = false;  // button held / finger on the screen
    PointerButton button = PointerButton::Left;
};

// What the UI reads from the input devices once per frame.
struct UIInputFrame {
    // Every pointer present: the mouse (id -1, with the left button in `down`;
    // -2/-3 for right and middle when wanted) and each finger touching. A
    // finger that is lifted reports one last frame with `down` off, or simply
    // disappears; both count as a release.
    std::vector<UIPointer> pointers;
    // Navigation held this frame, each axis -1..1 (arrow keys, D-pad, left
    // stick); the event system turns it into moves with key-repeat.
    Vector2 move;
    bool submit = false;      // pressed this frame: Enter, pad A
    bool cancel = false;      // pressed this frame: Escape, pad B
    std::string text;         // typed this frame, UTF-8
    std::vector<UIKey> keys;  // editing keys pressed this frame (with the system's repeat)
};

// Where the event system gets its input. The engine's input module adapts to
// it; tests script it.
class UIInputSource {
public:
    virtual ~UIInputSource() = default;
    virtual void Read(UIInputFrame& frame) = 0;
};

// An input source that hands out a frame set by code: tests and tools fill
// `frame` before stepping. Submit, cancel, text and keys are cleared after each
// read (they are presses, not states); pointers and move stay as set.
class ScriptedUIInput final : public UIInputSource {
public:
    UIInputFrame frame;

    void Read(UIInputFrame& out) override {
        out = frame;
        frame.submit = frame.cancel = false;
        frame.text.clear();
        frame.keys.clear();
    }
    // Helpers for one mouse or finger.
    void SetPointer(int id, const Vector2& position, bool down) {
        for (auto& p : frame.pointers)
            if (p.id == id) {
                p.position = position;
                p.down = down;
                return;
            }
        frame.pointers.push_back({id, position, down, PointerButton::Left});
    }
    void RemovePointer(int id) {
        std::erase_if(frame.pointers, [id](const UIPointer& p) { return p.id == id; });
    }
};

}
