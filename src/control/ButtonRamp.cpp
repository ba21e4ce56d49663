/*
 * Moves the value by dt times sensitivity: held from 0.2 for 0.1 s at sensitivity 3, it reaches
 * 0.5.
 */
#include "control/ButtonRamp.h"

#include "platform/math/Mathf.h"

namespace leanline {

float ButtonRamp::Step(float value, bool pressed, float dt, float sensitivity) {
    return engine::Mathf::Clamp01(value + (pressed ? 1.0f : -1.0f) * dt * sensitivity);
}

}
