#pragma once

namespace leanline {

// A camera that can hold a fixed field of view (the chase camera while nitro
// burns). To be implemented by the chase camera (camera) when it gains the
// fixed field of view.
class FixedFovCameraSeam {
public:
    virtual ~FixedFovCameraSeam() = default;
    virtual void SetFixedFov(bool fixed, float fieldOfView) = 0;
};

}
