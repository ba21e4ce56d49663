#pragma once

#include "platform/math/Vector3.h"

namespace leanline {

// What the player's controls ask of the race camera (PlayerCamera): the look
// requests and look axes, the bike's velocity as the camera measured it, and
// the switch to the next camera position. The race camera implements it; the
// controls find it in the scene and skip all camera handling without one.
class PlayerCameraSeam {
public:
    virtual ~PlayerCameraSeam() = default;
    virtual void SetLook(bool lookLeft, bool lookRight, bool lookBack) = 0;
    virtual void SetOrbit(float orbitX, float orbitY) = 0;
    // The followed bike's velocity in its own axes, m/s.
    virtual engine::Vector3 VelocityDir() const = 0;
    // Next camera position, or back to the chase camera.
    virtual void SwitchCameras() = 0;
};

}
