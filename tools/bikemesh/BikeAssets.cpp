/*
 * Gathers the path and text of every generated asset into one list in memory and leaves the
 * writing to the caller. Each bike, and then the car, goes through the same two steps: its meshes
 * are built from the design, then a player and an opponent template from design and tuning. Rider,
 * effect, skid and surface files follow. List order is output order, so moving a block changes the
 * sequence.
 */
#include "BikeAssets.h"

#include <utility>

#include "BikeDesign.h"
#include "BikeTemplate.h"
#include "CarDesign.h"
#include "CarTemplate.h"
#include "EffectAssets.h"
#include "RiderAssets.h"

namespace leanline::bikemesh {

std::vector<BikeAssetFile> BuildBikeAssets() {
    std::vector<BikeAssetFile> files;
    const std::filesystem::path meshes = "meshes", prefabs = "prefabs";
    const std::pair<BikeDesign, BikeTuning> bikes[] = {{BikeDesign::Sport(), BikeTuning::Sport()},
                                                       {BikeDesign::Tourer(), BikeTuning::Tourer()},
                                                       {BikeDesign::Street(), BikeTuning::Street()},
                                                       {BikeDesign::Super(), BikeTuning::Super()}};
    for (const auto& [design, tuning] : bikes) {
        // The meshes come from a std::map, so they are listed by name: SportBike-BrakeLight comes
        // before SportBike-Dark, whatever order they were built in.
        for (const auto& [name, mesh] : BuildBikeMeshes(design))
            files.push_back({meshes / (name + ".json"), mesh.ToJson()});
        for (bool player : {true, false}) {
            const std::string name = design.name + (player ? "_Player" : "_Opponent");
            files.push_back({prefabs / (name + ".json"),
                             BuildBikeTemplate(design, tuning, player).ToJson() + "\n"});
        }
    }
    const CarDesign car = CarDesign::Coupe();
    for (const auto& [name, mesh] : BuildCarMeshes(car))
        files.push_back({meshes / (name + ".json"), mesh.ToJson()});
    for (bool player : {true, false}) {
        const std::string name = car.name + (player ? "_Player" : "_Opponent");
        files.push_back({prefabs / (name + ".json"),
                         BuildCarTemplate(car, CarTuning::Coupe(), player).ToJson() + "\n"});
    }
    // The returned vector lives until the loop ends, so its entries can be moved out instead of
    // copied.
    for (BikeAssetFile& file : BuildRiderAssets())
        files.push_back(std::move(file));
    for (BikeAssetFile& file : BuildEffectAssets())
        files.push_back(std::move(file));
    // These file names match the template names chosen by BuildSkidParticle, and
    // BuildTrackSurfaces refers to the particles by the same names.
    files.push_back({prefabs / "SkidSmoke.json", BuildSkidParticle(false).ToJson() + "\n"});
    files.push_back({prefabs / "SkidDust.json", BuildSkidParticle(true).ToJson() + "\n"});
    files.push_back({prefabs / "TrackSurfaces.json", BuildTrackSurfaces().ToJson() + "\n"});
    return files;
}

}
