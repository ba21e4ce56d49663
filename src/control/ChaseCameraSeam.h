#pragma once

namespace leanline {

// The race's chase camera as the player's controls drive it: the camera key
// and the look and orbit inputs. Implemented by PlayerCamera (camera).
class ChaseCameraSeam {
public:
    virtual ~ChaseCameraSeam() = default;
    // The next camera view of the chase camera.
    virtual void SwitchCameras() = 0;
    // Looking to the left, to the right and back, as the driver's keys ask.
    virtual void SetLook(bool left, bool right, bool back) = 0;
    // The orbit axes, -1 to 1.
    virtual void SetOrbit(float x, float y) = 0;
    // The forward part of the camera's direction of travel, -1 to 1 (looking
    // back depends on it).
    virtual float ForwardTravel() const = 0;
};

}
