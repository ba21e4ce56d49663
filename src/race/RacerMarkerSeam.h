#pragma once

namespace engine {
class GameObject;
}

namespace leanline {

// A floating name tag or pointer marker that follows a racer, found on the
// marker made from its template. Implemented by `RacerName` and
// `RacerPointer` (camera).
class RacerMarkerSeam {
public:
    virtual ~RacerMarkerSeam() = default;
    virtual void SetTarget(engine::GameObject* racer) = 0;
    // Name tags read the racer's name here; pointers need nothing.
    virtual void Initialize() {}
};

}
