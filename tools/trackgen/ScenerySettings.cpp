/*
 * Reads a track's scenery wishes from a parsed object into a settings struct, checking each value
 * before it is stored. Each key is matched first against the counts, then the switches, then the
 * few keys with rules of their own. A problem is noted and reading goes on, so one run reports
 * them all.
 */
#include "ScenerySettings.h"

#include <cmath>

#include <fmt/format.h>

#include "platform/core/DataValue.h"

namespace leanline::trackgen {

// Keys that are absent or refused leave their field in `out` as it was, while good ones are stored
// even when the result is false. Without an `errors` list only the result tells of a problem.
bool ScenerySettings::Read(const engine::DataValue& value, ScenerySettings& out,
                           std::vector<std::string>* errors) {
    // Returns false so that a caller can note the problem and clear `ok` in one step; nothing sets
    // `ok` back to true.
    auto fail = [&](std::string message) {
        if (errors) errors->push_back("\"scenery\": " + std::move(message));
        return false;
    };
    if (!value.isObject()) return fail("expected an object");
    bool ok = true;
    for (const auto& [key, v] : value.AsObject()) {
        // Points at the field that the key names, or null, so all counts share one check. The seed
        // is among them and so has the same range.
        int* count = key == "trees"         ? &out.trees
                     : key == "rocks"       ? &out.rocks
                     : key == "buildings"   ? &out.buildings
                     : key == "grandstands" ? &out.grandstands
                     : key == "seed"        ? &out.seed
                                            : nullptr;
        bool* flag = key == "tyreWalls"        ? &out.tyreWalls
                     : key == "cones"          ? &out.cones
                     : key == "signs"          ? &out.signs
                     : key == "distanceBoards" ? &out.distanceBoards
                     : key == "gantry"         ? &out.gantry
                     : key == "streetLights"   ? &out.streetLights
                     : key == "litWindows"     ? &out.litWindows
                     : key == "terrain"        ? &out.terrain
                                               : nullptr;
        if (count) {
            // The range is checked before the cast to int. Comparing with the floor refuses 12.5
            // but takes 12.0.
            if (!v.isNumber() || v.AsNumber() < 0 || v.AsNumber() > 20000 ||
                v.AsNumber() != std::floor(v.AsNumber()))
                ok = fail(fmt::format("\"{}\" must be a whole number in 0 .. 20000", key));
            else
                *count = static_cast<int>(v.AsNumber());
        } else if (flag) {
            if (!v.isBool())
                ok = fail(fmt::format("\"{}\" must be true or false", key));
            else
                *flag = v.AsBool();
        } else if (key == "sky") {
            if (!v.isString() ||
                (v.AsString() != "day" && v.AsString() != "dusk" && v.AsString() != "night"))
                ok = fail("\"sky\" must be \"day\", \"dusk\" or \"night\"");
            else
                out.sky = v.AsString();
        } else if (key == "groundMaterial") {
            // An empty name is refused although it is the default; leaving the key out keeps the
            // grass.
            if (!v.isString() || v.AsString().empty())
                ok = fail("\"groundMaterial\" must be a material name");
            else
                out.groundMaterial = v.AsString();
        } else if (key == "wetSection") {
            // The size is tested before the elements are read, so the order of these conditions
            // matters. [0, 60] passes and [40, 40] does not; the end is not compared with the lap,
            // whose length is not known here.
            const bool pair = v.isArray() && v.AsArray().size() == 2 && v.AsArray()[0].isNumber() &&
                              v.AsArray()[1].isNumber() &&
                              v.AsArray()[1].AsNumber() > v.AsArray()[0].AsNumber() &&
                              v.AsArray()[0].AsNumber() >= 0;
            if (!pair) {
                ok = fail("\"wetSection\" must be [from, to], metres along the lap, from < to");
            } else {
                out.wetFrom = static_cast<float>(v.AsArray()[0].AsNumber());
                out.wetTo = static_cast<float>(v.AsArray()[1].AsNumber());
            }
        } else if (key == "reach") {
            // Both limits are allowed and, unlike the counts, so are fractions.
            if (!v.isNumber() || v.AsNumber() < 10 || v.AsNumber() > 1000)
                ok = fail("\"reach\" must be a number in 10 .. 1000");
            else
                out.reach = static_cast<float>(v.AsNumber());
        } else {
            // A misspelt key such as "tree" is reported instead of quietly leaving the track
            // without trees.
            ok = fail("unknown key \"" + key + "\"");
        }
    }
    return ok;
}

}
