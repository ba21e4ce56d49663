#include "bikemesh/BikeAssets.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/AtomicFile.h"

namespace leanline::bikemesh {
namespace {

const std::filesystem::path kSource(LEANLINE_SOURCE_DIR);

// The committed bike meshes and templates are what the tool makes (regenerate
// with build/leanline_bikemesh after changing it), and it writes no file twice.
TEST(BikeAssetsTest, CommittedFilesAreUpToDate) {
    const std::vector<BikeAssetFile> files = BuildBikeAssets();
    std::set<std::filesystem::path> paths;
    for (const BikeAssetFile& f : files) {
        EXPECT_TRUE(paths.insert(f.path).second) << f.path << " is written twice";
        auto committed = engine::ReadWholeFile(kSource / "assets" / f.path);
        ASSERT_TRUE(committed.has_value()) << f.path << " is missing; run leanline_bikemesh";
        EXPECT_TRUE(*committed == f.contents) << f.path << " is out of date; run leanline_bikemesh";
    }
    for (const char* expected :
         {"meshes/SportBike-Paint.json", "meshes/TourerBike-Tyre.json",
          "prefabs/SportBike_Player.json", "prefabs/TourerBike_Opponent.json",
          "prefabs/SkidSmoke.json", "prefabs/TrackSurfaces.json"})
        EXPECT_TRUE(paths.count(expected)) << expected;
}

}
}
