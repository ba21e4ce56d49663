#pragma once

namespace leanline {

// The race cameras, switched by the race. Implemented by CameraManager (camera).
class RaceCameraSeam {
public:
    virtual ~RaceCameraSeam() = default;
    virtual void ActivatePlayerCamera() = 0;
    virtual void ActivateStartingGridCamera() = 0;
    // The replay camera.
    virtual void ActivateCinematicCamera() = 0;
    virtual void ActivateFinishCinematicCamera() = 0;
};

}
