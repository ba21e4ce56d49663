#pragma once

#include "platform/math/Vector3.h"

namespace engine {

class Collider;

// A wheel's contact with the ground at the last physics step.
struct WheelHit {
    Vector3 point;                 // contact point, world
    Vector3 normal;                // ground normal, world (zero when not grounded)
    Vector3 forwardDir;            // rolling direction on the ground
    Vector3 sidewaysDir;           // to the wheel's right on the ground
    float force = 0.0f;            // suspension force, N (the tyre's load)
    float forwardSlip = 0.0f;      // (ground speed - wheel rim speed) / reference speed
    float sidewaysSlip = 0.0f;     // slip angle, radians, positive when sliding to the right
    Collider* collider = nullptr;  // the ground collider (valid until the object is destroyed)
};

}
