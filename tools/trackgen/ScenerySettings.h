#pragma once

#include <string>
#include <vector>

namespace engine {
class DataValue;
}

namespace leanline::trackgen {

// What a track's description asks to stand beside its road ("scenery" in the
// track file); nothing by default. Counts are objects over the whole track.
struct ScenerySettings {
    int trees = 0;                // beyond the barriers, out to `reach`
    int rocks = 0;                // likewise
    int buildings = 0;            // blocks in rows along the road, facing it
    int grandstands = 0;          // along the straight before the line
    bool tyreWalls = false;       // against the barrier on the outside of tight bends
    bool cones = false;           // against the barrier at the apex of tight bends
    bool signs = false;           // chevrons beyond the barrier on the outside of bends
    bool distanceBoards = false;  // 300, 200 and 100 m before each brake zone
    bool gantry = false;          // over the start line
    bool streetLights = false;    // lamp posts along both sides
    bool litWindows = false;      // buildings' windows lit (night)
    float reach = 120.0f;         // m beyond the barriers that trees and rocks reach
    // The light of the day: "day" (the race cameras' sun and sky), "dusk" or
    // "night" (a low warm sun or a moon, their sky and fog; at night the lamp
    // posts light the road).
    std::string sky = "day";
    // The ground's material instead of the grass ("Sand" for a desert); empty: grass.
    std::string groundMaterial;
    // The ground off the road as a terrain with grass, dirt and sand layers,
    // whose colliders the wheels read their surface from.
    bool terrain = false;
    // A stretch of wet road, metres along the lap from the line (none when
    // the end is not past the start).
    float wetFrom = 0.0f, wetTo = 0.0f;
    int seed = 1;  // placement of trees and rocks

    bool any() const {
        return trees || rocks || buildings || grandstands || tyreWalls || cones || signs ||
               distanceBoards || gantry || streetLights || sky != "day" || wetTo > wetFrom;
    }
    // Reads the "scenery" object; false with one message per problem.
    static bool Read(const engine::DataValue& value, ScenerySettings& out,
                     std::vector<std::string>* errors);
};

}
