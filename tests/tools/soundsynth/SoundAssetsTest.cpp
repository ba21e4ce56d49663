#include "soundsynth/SoundAssets.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/AtomicFile.h"

namespace leanline::soundsynth {
namespace {

const std::filesystem::path kSource(LEANLINE_SOURCE_DIR);

// The committed sounds are what the tool makes, byte for byte (regenerate with
// build/leanline_soundsynth after changing it).
TEST(SoundAssetsTest, CommittedFilesAreUpToDate) {
    const std::vector<SoundAssetFile> files = BuildSoundAssets();
    // Nine vehicle sounds, four race signals, three music tracks.
    EXPECT_EQ(files.size(), 16u);
    for (const SoundAssetFile& f : files) {
        auto committed = engine::ReadWholeFile(kSource / "assets" / f.path);
        ASSERT_TRUE(committed.has_value()) << f.path << " is missing; run leanline_soundsynth";
        EXPECT_GT(f.seconds, 0.0) << f.path;
        EXPECT_TRUE(committed->size() == f.bytes.size() &&
                    std::memcmp(committed->data(), f.bytes.data(), f.bytes.size()) == 0)
            << f.path << " is out of date; run leanline_soundsynth";
    }
}

}
}
