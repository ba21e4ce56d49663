#pragma once

#include "TrackLayout.h"
#include "platform/core/DataValue.h"

namespace leanline::trackgen {

// What turns a generated track scene into a race a person can play: the bikes
// of the player and the opponents and the race set-up preferences on the race
// manager, the rewards per place, the input bindings, the race cameras (the
// starting-grid view and the replay camera need this track's grid and filming
// points), the heads-up display and the touch controls. The generic parts
// are the templates "RaceCameras", "RaceHUD", "MobileControls" and "TrackSurfaces"
// (the surface table and the skidmark builder).
class RacePlayParts {
public:
    static void Add(const TrackLayout& layout, engine::DataValue::Array& objects);

    static constexpr const char* kPlayerBike = "SportBike_Player";
    static constexpr const char* kCamerasObject = "RaceCameras";
};

}
