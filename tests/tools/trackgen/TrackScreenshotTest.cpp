// The Harbour Ring scene drawn by the game's renderer from straight above:
// the road loop shows where the centre line runs, grass around it.

#include "trackgen/TrackScreenshot.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Application.h"
#include "platform/render/Graphics.h"
#include "support/TempFolder.h"
#include "trackgen/TrackGenerator.h"

namespace leanline::trackgen {
namespace {

// Channels are signed so that -1 can mark a point outside the picture.
struct Rgb {
    int r, g, b;
};

// Outside the picture this gives -1 in each channel, a colour that neither IsAsphalt nor IsGrass
// accepts, so a mark that misses the frame fails its check instead of reading stray memory.
Rgb At(const engine::Image& image, const engine::Vector2& p) {
    int x = static_cast<int>(p.x), y = static_cast<int>(p.y);
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return {-1, -1, -1};
    const std::uint8_t* px = image.pixel(x, y);
    return {px[0], px[1], px[2]};
}

// Near-grey and not too bright: (90, 95, 100) passes, while a pale (200, 200, 200) fails on the
// green limit of 140.
bool IsAsphalt(const Rgb& c) {
    return c.r >= 0 && std::abs(c.r - c.g) < 20 && std::abs(c.g - c.b) < 25 && c.g < 140;
}
// Green must lead both other channels by more than 15, which (-1, -1, -1) cannot do, so no
// separate test for it is needed.
bool IsGrass(const Rgb& c) {
    return c.g > c.r + 15 && c.g > c.b + 15;
}

TEST(TrackScreenshotTest, TheRoadLoopShowsFromAbove) {
    const std::filesystem::path source(LEANLINE_SOURCE_DIR);
    engine::test::TempFolder data;
    engine::Application::SetAssetsPath(source / "assets");
    engine::Application::SetDataFolder(data.path());
    engine::Image image;
    TrackScreenshot::View view;
    std::string error;
    // Only a machine that cannot draw skips the test; every other error fails it.
    if (!TrackScreenshot::Take("HarbourRing", 1024, 768, &image, &view, &error)) {
        if (error.find("no GL drawing") != std::string::npos) GTEST_SKIP() << error;
        FAIL() << error;
    }
    ASSERT_EQ(image.width, 1024);
    // LEANLINE_TEST_FRAMES=DIR keeps the picture for looking at.
    if (const char* folder = std::getenv("LEANLINE_TEST_FRAMES"))
        engine::Graphics::SavePNG(image, std::filesystem::path(folder) / "HarbourRing-top.png",
                                  nullptr);

    std::vector<std::string> errors;
    auto d = TrackDescription::FromFile(
        (source / "tools" / "trackgen" / "tracks" / "HarbourRing.json").string(), &errors);
    ASSERT_TRUE(d.has_value());
    // The picture comes from the scene in the assets, the positions from generating the track
    // anew, so the checks below also fail when scene and description no longer agree.
    GeneratedTrack track = TrackGenerator::Generate(*d);
    ASSERT_TRUE(track.ok());
    int road = 0;
    for (const auto& w : track.layout.waypoints) {
        Rgb c = At(image, view.PixelOf(w.position));
        if (IsAsphalt(c)) ++road;
        EXPECT_TRUE(IsAsphalt(c)) << w.name << ": " << c.r << " " << c.g << " " << c.b;
    }
    EXPECT_EQ(road, static_cast<int>(track.layout.waypoints.size()));
    // Beside the road, where the replay cameras stand, and in the corners: grass.
    for (const auto& cam : track.layout.filmingPoints) {
        Rgb c = At(image, view.PixelOf(cam.position));
        EXPECT_TRUE(IsGrass(c)) << cam.name << ": " << c.r << " " << c.g << " " << c.b;
    }
    // Two pixels in from opposite corners: 1023 - 2 = 1021 and 767 - 2 = 765.
    for (auto corner : {engine::Vector2(2, 2), engine::Vector2(1021, 765)}) {
        Rgb c = At(image, corner);
        EXPECT_TRUE(IsGrass(c)) << corner.x << ", " << corner.y;
    }
}

}
}
