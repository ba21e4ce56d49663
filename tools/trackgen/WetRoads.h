#pragma once

#include <vector>

#include "CentreLine.h"
#include "MeshData.h"
#include "TrackDescription.h"
#include "platform/core/DataValue.h"

namespace leanline::trackgen {

// The wet stretches of a track: for each of the description's wet sections a
// mesh of the asphalt there (in the stretch's own space, centred on it) and a
// scene object on the "Water" layer that draws it with the wet material and
// mirrors the scene about its plane (`Reflection`).
class WetRoads {
public:
    struct Patch {
        std::string meshName;
        engine::Vector3 origin;  // the plane's point; its normal is world up
        MeshData mesh;
    };
    static std::vector<Patch> Build(const CentreLine& line, const TrackDescription& d);
    // Appends the objects of the patches to a scene's top-level objects.
    static void AddObjects(const TrackDescription& d, const std::vector<Patch>& patches,
                           engine::DataValue::Array& objects);
};

}
