#pragma once

#include "platform/math/Vector2.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are pixels from the screen's
// bottom-left corner, as the mouse position.
struct Touch {
    // Small and stable while the finger stays down: the lowest number free
    // when it touched.
    int fingerId = 0;
    Vector2 position;
    // Movement since the previous frame, pixels.
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

}
