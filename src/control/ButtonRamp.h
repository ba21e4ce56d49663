#pragma once

namespace leanline {

// The analogue value of a held on-screen button: it rises while a finger is on
// the button and falls after release, `sensitivity` units per second, within
// 0 to 1. A short tap therefore gives a short, partial input.
class ButtonRamp {
public:
    static float Step(float value, bool pressed, float dt, float sensitivity);
};

}
