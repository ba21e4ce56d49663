#pragma once

#include "platform/ui/UIInputSource.h"

namespace engine {

// Feeds the UI's event system from the engine's input: the fingers when any
// touch the screen (phones), otherwise the mouse (left button as pointer -1,
// right -2 and middle -3 while held or just released); navigation from the
// raw "Horizontal" and "Vertical" axes; submit and cancel from the "Submit"
// and "Cancel" buttons; typed text and the editing keys with key repeat.
// Install once: ui::EventSystem::SetDefaultInputSource(std::make_shared<InputUISource>()).
class InputUISource final : public ui::UIInputSource {
public:
    void Read(ui::UIInputFrame& frame) override;
};

}
