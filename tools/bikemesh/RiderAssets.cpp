/*
 * Gathers the rider's files as path and contents pairs: one mesh, poses and an animator per bike,
 * then textures and materials shared by the bikes. A file's path comes from the name of its pose,
 * design or texture, and nothing here merges duplicates, so those names must be distinct.
 */
#include "RiderAssets.h"

#include <string>

#include "BikeDesign.h"
#include "RiderRig.h"

namespace leanline::bikemesh {

std::vector<BikeAssetFile> BuildRiderAssets() {
    std::vector<BikeAssetFile> files;
    files.push_back({"meshes/Rider.json", RiderMeshJson()});
    // A bike added to this list gets both its poses and its controller from the loop.
    for (const BikeDesign& design :
         {BikeDesign::Sport(), BikeDesign::Tourer(), BikeDesign::Street(), BikeDesign::Super()}) {
        for (const RiderAnimationFile& pose : BuildRiderPoses(design))
            files.push_back({"animations/" + pose.name + ".json", pose.contents.ToJson() + "\n"});
        files.push_back({"animators/" + design.name + "Rider.json",
                         BuildRiderController(design).ToJson() + "\n"});
    }
    // The materials below name RiderSuit1 and RiderHelmet1, so textures of those names must be
    // among these.
    for (const RiderTextureFile& texture : BuildRiderTextures())
        files.push_back({"textures/" + texture.name + ".png", texture.png});
    // Slots 0 and 1 (suit, gloves and boots) take the body skin, 2 the helmet;
    // RiderSkin swaps the textures per rider.
    for (const auto& [name, texture] :
         {std::pair{"RiderSuit", "RiderSuit1"}, std::pair{"RiderGear", "RiderSuit1"},
          std::pair{"RiderHelmet", "RiderHelmet1"}})
        files.push_back(
            {std::string("materials/") + name + ".json",
             std::string("{ \"shader\": \"Standard\", \"mainTexture\": \"") + texture + "\" }\n"});
    return files;
}

}
