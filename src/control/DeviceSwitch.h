#pragma once

#include "control/InputTypes.h"

namespace leanline {

// Follows the player to the desktop device last touched: any pad input moves
// to the game pad, a key or mouse press with the pad at rest moves back to the
// keyboard. Each switch writes one log line.
class DeviceSwitch {
public:
    // `padActive`: a pad button is held or a pad axis is off centre.
    // `keyOrMouseDown`: a key or mouse button went down this frame.
    static InputController Step(InputController current, bool padActive, bool keyOrMouseDown);
};

}
