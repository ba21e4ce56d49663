// The minimap and the name tags in a race drawn for real on a hidden window;
// LEANLINE_TEST_FRAMES=DIR keeps the frames as race-minimap.png and race-nametag.png.
#include <gtest/gtest.h>

#include "camera/RacerName.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "race_ui/RaceScreenshotFixture.h"

namespace leanline::test {
namespace {

class MarkerScreenshotTest : public RaceScreenshotFixture {};

// Blue has to be weak as well as red and green strong: (200, 170, 40) passes, while a light grey
// of (200, 200, 200) fails on blue.
bool Yellow(const Rgb& c) {
    return c.r > 180 && c.g > 150 && c.b < 90;
}

TEST_F(MarkerScreenshotTest, MinimapShowsTheRoadLoopAndThePlayersArrowPointingUp) {
    LoadRacingRace();
    StepIntoTheRace();
    engine::Image frame = Frame("minimap");
    const Rect map = ScreenRect(kRace + "/Minimap/Map");
    ASSERT_GT(map.width, 100.0f);
    const engine::Vector2 c = map.center();
    // Three pixels less than half the width keep the samples off the map's rim; a map 106 wide is
    // sampled with a radius of 50.
    const float r = map.width * 0.5f - 3.0f;
    int road = 0, ground = 0, inside = 0;
    float top = 0, bottom = 0;  // how far the yellow arrow reaches above and below the centre
    for (float y = c.y - r; y <= c.y + r; y += 1)
        for (float x = c.x - r; x <= c.x + r; x += 1) {
            // Screen y grows upwards here, so a positive dy lies above the centre and feeds top.
            const float dx = x - c.x, dy = y - c.y;
            // Corners outside the circle are skipped, so inside counts the disc's pixels, on which
            // the road and ground shares below are based.
            if (dx * dx + dy * dy > r * r) continue;
            ++inside;
            const Rgb p = At(frame, x, y);
            if (Yellow(p)) {
                top = std::max(top, dy);
                bottom = std::max(bottom, -dy);
            } else if (p.luma() > 160 && std::abs(p.r - p.b) < 30) {
                ++road;
            } else if (p.g > p.r && p.luma() < 90) {
                ++ground;
            }
        }
    EXPECT_GT(road, inside / 40) << "the road copies show in the road colour";
    EXPECT_GT(ground, inside / 3) << "the map's background around the road";
    EXPECT_GT(top, 6.0f) << "an arrow at the middle";
    // A round or centred blob reaches equally far both ways and would fail; an arrow pointing down
    // would fail by more.
    EXPECT_GT(top, bottom * 1.2f) << "its tip points up (the player's heading)";
}

TEST_F(MarkerScreenshotTest, NameTagFloatsOverAnOpponentAhead) {
    LoadRacingRace();
    // The mode is set before the race is stepped, so it already holds when the tags are chosen.
    for (RacerName* tag : engine::World::current()->FindObjectsOfType<RacerName>(true))
        tag->displayMode = RacerName::DisplayMode::AlwaysDisplay;
    StepIntoTheRace();
    engine::Image frame = Frame("nametag");
    RacerName* shown = nullptr;
    // The last visible tag wins; any one of them will do for the checks below.
    for (RacerName* tag : engine::World::current()->FindObjectsOfType<RacerName>(true))
        if (tag->racerName && tag->racerName->gameObject()->activeInHierarchy()) shown = tag;
    ASSERT_NE(shown, nullptr) << "some opponent is close ahead a second and a half in";
    EXPECT_FALSE(shown->racerName->text.empty());
    EXPECT_EQ(shown->racerDistance->text.back(), 'M');
    engine::Camera* camera = engine::Camera::main();
    ASSERT_NE(camera, nullptr);
    const engine::Vector3 at = camera->WorldToScreenPoint(shown->transform()->position());
    // A depth of zero or less would mean a point not in front of the camera, and the next line
    // divides by it.
    ASSERT_GT(at.z, 0.0f);
    // At depth 30 the span is 900 / 30 = 30, giving a box 60 wide and 24 high; beyond depth 75 the
    // minimum of 12 takes over.
    const float span = std::max(12.0f, 900.0f / at.z);  // the tag's size on screen, roughly
    const Region tag = Measure(frame, Rect(at.x - span, at.y - span * 0.4f, span * 2, span * 0.8f));
    EXPECT_GT(tag.bright, 3) << "the tag's letters";
    EXPECT_GT(tag.maxLuma - tag.minLuma, 100);
}

}
}
