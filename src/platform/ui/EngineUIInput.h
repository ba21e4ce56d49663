#pragma once

#include "platform/ui/UIInputSource.h"

namespace engine::ui {

// The UI's input from the engine's input module: the mouse's left button
// (while no finger touches: phones report touches as mouse presses too), every
// finger, the "Horizontal" / "Vertical" axes for navigation (arrow keys, WASD,
// left stick), "Submit" and "Cancel" (Enter / pad A, Escape / pad B), typed text
// and the editing keys. The event system uses it unless given another source.
// Without an input module it reports nothing.
class EngineUIInput final : public UIInputSource {
public:
    void Read(UIInputFrame& frame) override;
};

}
