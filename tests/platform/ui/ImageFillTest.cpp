/*
 * Checks the shapes of filled and sliced images and the loading of sprites. The fill tests call
 * Image::FillPolygon directly and judge the result by its area and by the points it covers. The
 * drawing tests place an image in a scene and read positions and texture coordinates from the draw
 * list. In this namespace Image is the UI component, while engine::Image holds the pixels of a
 * texture.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "UITestScene.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"

namespace engine::ui {
namespace {

// Shoelace formula: the cross products of neighbouring corners, closing from the last to the
// first, are summed and halved. The absolute value makes the winding irrelevant, and an empty
// polygon gives 0.
float Area(const std::vector<Vector2>& poly) {
    float a = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vector2& p = poly[i];
        const Vector2& q = poly[(i + 1) % poly.size()];
        a += p.x * q.y - q.x * p.y;
    }
    return std::abs(a) * 0.5f;
}

bool Inside(const std::vector<Vector2>& fan, const Vector2& p) {
    // Point in any triangle of the fan.
    auto sign = [](Vector2 a, Vector2 b, Vector2 c) {
        return (a.x - c.x) * (b.y - c.y) - (b.x - c.x) * (a.y - c.y);
    };
    // The triangles share corner 0, so a polygon with fewer than three corners has none and
    // contains no point.
    for (size_t i = 1; i + 1 < fan.size(); ++i) {
        float d1 = sign(p, fan[0], fan[i]), d2 = sign(p, fan[i], fan[i + 1]),
              d3 = sign(p, fan[i + 1], fan[0]);
        // Only mixed signs put the point outside. Both windings therefore work, and a point on an
        // edge counts as inside.
        bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
        if (!(neg && pos)) return true;
    }
    return false;
}

TEST(ImageFillTest, FilledAreaFollowsTheAmount) {
    const Rect r(0, 0, 200, 100);
    struct Case {
        FillMethod method;
        int origin;
        float amount;
        float expectedShare;
    };
    // The share equals the amount except in the last row, where 1.5 is cut to 1. The radial rows
    // keep to quarter, half and full steps, since on a 200 × 100 rectangle angle and area do not
    // agree in general.
    const Case cases[] = {
        {FillMethod::Horizontal, 0, 0.5f, 0.5f}, {FillMethod::Horizontal, 1, 0.3f, 0.3f},
        {FillMethod::Vertical, 0, 0.75f, 0.75f}, {FillMethod::Radial360, 0, 0.25f, 0.25f},
        {FillMethod::Radial360, 2, 0.5f, 0.5f},  {FillMethod::Radial360, 1, 0.75f, 0.75f},
        {FillMethod::Radial360, 3, 1.0f, 1.0f},  {FillMethod::Radial180, 0, 0.5f, 0.5f},
        {FillMethod::Radial180, 1, 1.0f, 1.0f},  {FillMethod::Radial90, 0, 1.0f, 1.0f},
        {FillMethod::Horizontal, 0, 1.5f, 1.0f},
    };
    for (const auto& c : cases) {
        std::vector<Vector2> poly;
        Image::FillPolygon(r, c.method, c.origin, c.amount, true, poly);
        EXPECT_NEAR(Area(poly) / (r.width * r.height), c.expectedShare, 1e-3f)
            << static_cast<int>(c.method) << " origin " << c.origin << " amount " << c.amount;
    }
    std::vector<Vector2> none;
    Image::FillPolygon(r, FillMethod::Radial360, 0, 0.0f, true, none);
    EXPECT_TRUE(none.empty());
    // Comparisons with NaN are false, so a plain test for amounts of 0 or less would let this one
    // through.
    Image::FillPolygon(r, FillMethod::Horizontal, 0, std::nanf(""), true, none);
    EXPECT_TRUE(none.empty());
}

TEST(ImageFillTest, RadialFillsSweepFromTheirOriginInTheirDirection) {
    const Rect r(0, 0, 100, 100);
    std::vector<Vector2> poly;
    // From the bottom, clockwise: a quarter covers the bottom-left quadrant.
    Image::FillPolygon(r, FillMethod::Radial360, 0, 0.25f, true, poly);
    EXPECT_TRUE(Inside(poly, {25, 25}));
    EXPECT_FALSE(Inside(poly, {75, 25}));
    EXPECT_FALSE(Inside(poly, {25, 75}));
    // Counter-clockwise it covers the bottom-right one.
    Image::FillPolygon(r, FillMethod::Radial360, 0, 0.25f, false, poly);
    EXPECT_TRUE(Inside(poly, {75, 25}));
    EXPECT_FALSE(Inside(poly, {25, 25}));
    // Around the bottom-left corner, clockwise starts along the left edge.
    Image::FillPolygon(r, FillMethod::Radial90, 0, 0.5f, true, poly);
    EXPECT_TRUE(Inside(poly, {10, 60}));
    EXPECT_FALSE(Inside(poly, {60, 10}));
    // Around the bottom edge's middle, clockwise starts on the left.
    Image::FillPolygon(r, FillMethod::Radial180, 0, 0.5f, true, poly);
    EXPECT_TRUE(Inside(poly, {20, 50}));
    EXPECT_FALSE(Inside(poly, {80, 50}));
}

TEST(ImageFillTest, HalfFilledBarDrawsHalfItsRectangleWithMatchingTexture) {
    test::UITestScene s;
    auto texture = std::make_shared<engine::Image>();
    texture->Resize(64, 32);
    Image* bar = s.Box("Nitro Bar", Rect(100, 100, 200, 20));
    bar->sprite = AssetRef<Sprite>(Sprite::Create(texture));
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    const UIDrawList& list = s.Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].texture, texture.get());
    ASSERT_EQ(list.vertices.size(), 4u);
    float maxX = 0, maxU = 0;
    for (const auto& v : list.vertices) {
        maxX = std::max(maxX, v.position.x);
        maxU = std::max(maxU, v.uv.x);
    }
    // The box starts at x 100 and half of its 200 units are drawn, so the right edge is at 200.
    // The texture is cut at u 0.5 as well, instead of being squeezed into the half.
    EXPECT_FLOAT_EQ(maxX, 200);
    EXPECT_FLOAT_EQ(maxU, 0.5f);
}

TEST(ImageFillTest, SlicedSpriteKeepsItsBorders) {
    test::UITestScene s;
    auto texture = std::make_shared<engine::Image>();
    texture->Resize(30, 30);
    auto sprite = Sprite::Create(texture);
    sprite->border = {10, 10, 10, 10};
    Image* panel = s.Box("Panel", Rect(0, 0, 300, 100));
    panel->sprite = AssetRef<Sprite>(sprite);
    panel->type = ImageType::Sliced;
    const UIDrawList& list = s.Draw();
    // Borders on four sides cut the panel into 3 × 3 cells of four vertices.
    ASSERT_EQ(list.vertices.size(), 9u * 4u);
    // The bottom-left cell is 10 × 10 pixels and samples the texture's
    // bottom-left third.
    const UIVertex& v0 = list.vertices[0];
    // Vertices 0 and 2 are the cell's bottom-left and top-right corners. Screen y runs down, so
    // going up 10 pixels gives -10, and v goes from 1 to 1 - 10/30 = 2/3.
    const UIVertex& v2 = list.vertices[2];
    EXPECT_EQ(v2.position - v0.position, Vector2(10, -10));
    EXPECT_NEAR(v0.uv.y, 1.0f, 1e-6f);
    EXPECT_NEAR(v2.uv.x, 1 / 3.0f, 1e-6f);
    EXPECT_NEAR(v2.uv.y, 2 / 3.0f, 1e-6f);
    // Without the middle.
    panel->fillCenter = false;
    EXPECT_EQ(s.Draw().vertices.size(), 8u * 4u);
}

TEST(ImageFillTest, SpritesLoadFromPicturesAndRefuseBadOnes) {
    test::UITestScene s;
    std::string error;
    auto bad = Sprite::LoadFile(s.world.dataFolder() / "missing.png", &error);
    EXPECT_EQ(bad, nullptr);
    EXPECT_NE(error.find("missing.png"), std::string::npos);
    {
        // The inner block closes the stream, so the bytes are in the file before LoadFile opens
        // it.
        std::ofstream f(s.world.dataFolder() / "garbage.png", std::ios::binary);
        f << "not a picture at all";
    }
    error.clear();
    EXPECT_EQ(Sprite::LoadFile(s.world.dataFolder() / "garbage.png", &error), nullptr);
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_EQ(Assets::Load<Sprite>("../fonts/DejaVuSans", &error), nullptr);
    EXPECT_NE(error.find("invalid picture name"), std::string::npos);
}

}
}
