/*
 * Checks where UI elements are placed and what they add to the draw list. The layout tests set
 * RectTransform and CanvasScaler values and compare rectangles and corners, with y upwards. The
 * draw tests build a scene, ask for its draw list and read commands, indices and vertices, whose
 * positions are pixels with y downwards. The scene's screen is 600 pixels high until a renderer
 * sets another size, so y 10 from below is row 590.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/render/Graphics.h"
#include "platform/render/NullDevice.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIMeshBuilder.h"

namespace engine::ui {
namespace {

using test::UITestScene;

// Screen-space bounds (pixels, y down) of the vertices of one command.
Rect CommandBounds(const UIDrawList& list, size_t command) {
    // at() throws when the command is missing, so the test fails instead of reading past the list.
    const UIDrawCommand& c = list.commands.at(command);
    // The box starts inside out, so the first vertex sets both corners. A command without indices
    // would leave it that way.
    Vector2 lo = Vector2::positiveInfinity, hi = Vector2::negativeInfinity;
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i) {
        Vector2 p = list.vertices[list.indices[i]].position;
        lo = Vector2::Min(lo, p);
        hi = Vector2::Max(hi, p);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

// Compares value by value, so a failure names the one that is off, and leaves room for float
// rounding.
void ExpectRect(const Rect& actual, const Rect& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.width, expected.width, tolerance);
    EXPECT_NEAR(actual.height, expected.height, tolerance);
}

TEST(RectTransformTest, AnchorsPivotAndSizeDeltaPlaceTheRectangle) {
    UITestScene s;
    GameObject* panel = s.Element("Panel", Rect(100, 50, 400, 300));
    auto* child = s.world.Create("Child", panel)->AddComponent<RectTransform>();

    // Stretched horizontally with 10 units of margin, 40 high at the top.
    child->anchorMin = {0, 1};
    child->anchorMax = {1, 1};
    child->pivot = {0.5f, 1};
    child->sizeDelta = {-20, 40};
    child->anchoredPosition = {0, -5};
    // The size is the anchors' span plus sizeDelta: 400 - 20 = 380 wide and 0 + 40 = 40 high. The
    // rectangle is measured from the pivot, so it starts at -0.5 × 380 = -190 and -1 × 40 = -40.
    ExpectRect(child->rect(), Rect(-190, -40, 380, 40));
    Vector2 corners[4];
    child->GetWorldCorners(corners);
    // The pivot is at x 100 + 200 = 300 and y 350 - 5 = 345, which gives a left edge of 300 - 190
    // = 110 and a bottom of 345 - 40 = 305.
    EXPECT_EQ(corners[0], Vector2(110, 305));
    EXPECT_EQ(corners[2], Vector2(490, 345));
    // Offsets are measured from the anchors: the left edge is 10 to the right of its anchor, and
    // the bottom is 5 + 40 = 45 below the parent's top.
    EXPECT_EQ(child->offsetMin(), Vector2(10, -45));
    EXPECT_EQ(child->offsetMax(), Vector2(-10, -5));

    // Offsets move the edges and keep the anchors.
    child->SetOffsetMin({0, -100});
    child->GetWorldCorners(corners);
    // The left edge goes to the parent's 100 and the bottom to 350 - 100 = 250, while the
    // top-right corner stays where it was.
    EXPECT_EQ(corners[0], Vector2(100, 250));
    EXPECT_EQ(corners[2], Vector2(490, 345));

    child->StretchToParent();
    child->GetWorldCorners(corners);
    EXPECT_EQ(corners[0], Vector2(100, 50));
    EXPECT_EQ(corners[2], Vector2(500, 350));
}

TEST(RectTransformTest, RotationAndScaleTurnAroundThePivot) {
    UITestScene s;
    GameObject* needle = s.Element("Needle", Rect(400, 300, 100, 10));
    auto* rt = needle->GetComponent<RectTransform>();
    rt->pivot = {0, 0.5f};
    // anchoredPosition places the pivot, so once the pivot is on the middle of the left edge it is
    // set again to bring that point to (400, 300).
    rt->anchoredPosition = {400, 300};
    needle->transform()->SetLocalEulerAngles({0, 0, 90});
    Vector2 corners[4];
    rt->GetWorldCorners(corners);
    // Pointing up from the pivot at (400, 300).
    EXPECT_NEAR(corners[3].x, 405, 1e-3f);
    EXPECT_NEAR(corners[3].y, 400, 1e-3f);
    EXPECT_NEAR(corners[1].x, 395, 1e-3f);
    EXPECT_NEAR(corners[1].y, 300, 1e-3f);
    needle->transform()->SetLocalEulerAngles({0, 0, 0});
    needle->transform()->SetLocalScale({2, 1, 1});
    rt->GetWorldCorners(corners);
    // Scaling also works from the pivot: 400 + 2 × 100 = 600.
    EXPECT_NEAR(corners[2].x, 600, 1e-3f);
}

TEST(CanvasScalerTest, ScalesToTheReferenceByWidthHeightOrBlend) {
    CanvasScaler scaler;
    scaler.referenceResolution = {800, 600};
    struct Case {
        Vector2 screen;
        float match;
        float expected;
    };
    // At 1600 × 600 the width ratio is 2 and the height ratio 1. A match of 0 takes the first, 1
    // the second, and 0.5 their geometric mean, √2 rather than 1.5. Where both ratios are equal
    // the match makes no difference.
    const Case cases[] = {{{1600, 1200}, 0, 2},
                          {{1600, 600}, 0, 2},
                          {{1600, 600}, 1, 1},
                          {{1600, 600}, 0.5f, std::sqrt(2.0f)},
                          {{400, 300}, 0.3f, 0.5f}};
    for (const auto& c : cases) {
        scaler.matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler.ScaleFor(c.screen), c.expected, 1e-4f) << c.screen.x << " " << c.match;
    }
    // Broken settings never scale to nothing.
    scaler.referenceResolution = {0, 600};
    // A reference width of 0 gives no usable ratio, so the scale falls back to 1, as it does below
    // for a scale factor of 0.
    EXPECT_EQ(scaler.ScaleFor({1600, 1200}), 1.0f);
    scaler.uiScaleMode = ScaleMode::ConstantPixelSize;
    scaler.scaleFactor = 0;
    EXPECT_EQ(scaler.ScaleFor({1600, 1200}), 1.0f);
    scaler.scaleFactor = 3;
    EXPECT_EQ(scaler.ScaleFor({1600, 1200}), 3.0f);
}

TEST(CanvasScalerTest, ReferenceLayoutFillsALargerScreen) {
    UITestScene s;
    auto* scaler = s.canvasObject->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {400, 300};
    s.Box("Corner", Rect(0, 0, 100, 100), Color::red);
    const UIDrawList& list = s.Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    // 100 units at scale 2, at the bottom left (pixels y down: rows 400..600).
    ExpectRect(CommandBounds(list, 0), Rect(0, 400, 200, 200));
}

TEST(UIDrawTest, DrawOrderFollowsCanvasesThenHierarchy) {
    UITestScene s;
    Image* back = s.Box("Back", Rect(0, 0, 100, 100), Color::red);
    s.Box("Front", Rect(50, 50, 100, 100), Color::green);
    // Child is made after Front but belongs to Back, so it is drawn straight after its parent and
    // beneath Front.
    s.Box("Child", Rect(0, 0, 10, 10), Color::blue, back->gameObject());
    GameObject* overlay = s.world.Create("Overlay");
    overlay->AddComponent<Canvas>()->sortingOrder = 5;
    s.Box("Top", Rect(0, 0, 20, 20), Color::white, overlay);
    // The lower canvas is enabled later but sorts first.
    GameObject* under = s.world.Create("Under");
    under->AddComponent<Canvas>()->sortingOrder = -1;
    s.Box("Bottom", Rect(0, 0, 30, 30), Color::black, under);

    const UIDrawList& list = s.Draw();
    // All plain-colour quads merge into one command; read the vertex colours in order.
    ASSERT_EQ(list.commands.size(), 1u);
    ASSERT_EQ(list.vertices.size(), 5u * 4u);
    std::vector<Color> order;
    // A quad has four vertices of one colour, so the first of each four stands for its box.
    for (size_t i = 0; i < list.vertices.size(); i += 4)
        order.push_back(list.vertices[i].color);
    EXPECT_EQ(order, (std::vector<Color>{Color::black, Color::red, Color::blue, Color::green,
                                         Color::white}));
}

TEST(UIDrawTest, InactiveDisabledAndFullyFadedElementsDrawNothing) {
    UITestScene s;
    s.Box("Hidden", Rect(0, 0, 10, 10))->gameObject()->SetActive(false);
    s.Box("Disabled", Rect(0, 0, 10, 10))->SetEnabled(false);
    Image* clear = s.Box("Clear", Rect(0, 0, 10, 10));
    clear->color = Color::clear;
    Image* grouped = s.Box("Grouped", Rect(0, 0, 10, 10));
    grouped->gameObject()->AddComponent<CanvasGroup>()->alpha = 0;
    // The four boxes are hidden in four ways: inactive object, disabled component, clear colour
    // and a group alpha of 0. None may leave vertices behind.
    EXPECT_TRUE(s.Draw().vertices.empty());
    grouped->gameObject()->GetComponent<CanvasGroup>()->alpha = 0.25f;
    grouped->color = Color(1, 1, 1, 0.5f);
    grouped->SetTint(Color(0.5f, 0.5f, 0.5f, 1));
    const UIDrawList& list = s.Draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    // Colour and tint multiply to 1 × 0.5 = 0.5, and the alphas of colour, group and tint to 0.5 ×
    // 0.25 × 1 = 0.125.
    EXPECT_EQ(list.vertices[0].color, Color(0.5f, 0.5f, 0.5f, 0.125f));
}

TEST(UIDrawTest, RectMaskClipsChildrenAndBreaksBatches) {
    UITestScene s;
    Image* field = s.Box("Field", Rect(100, 100, 200, 50));
    field->gameObject()->AddComponent<RectMask2D>();
    s.Box("Inside", Rect(0, 0, 400, 50), Color::red, field->gameObject());
    s.Box("After", Rect(0, 0, 10, 10), Color::blue);
    const UIDrawList& list = s.Draw();
    // The mask's own image shares the clip (it lies inside it anyway).
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_TRUE(list.commands[0].clip);
    // The field and its child share the clip and have no texture, so their two quads of 6 indices
    // merge. The blue box is not clipped and needs a command of its own.
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    // The field's top is at y 150, which is row 600 - 150 = 450 from the top of the screen.
    ExpectRect(list.commands[0].clipRect, Rect(100, 450, 200, 50));
    EXPECT_FALSE(list.commands[1].clip);
}

TEST(UIDrawTest, TextDrawsFontQuadsInTheTextsColour) {
    UITestScene s;
    auto* text = s.Element("Label", Rect(10, 10, 300, 50))->AddComponent<Text>();
    text->text = "No. <color=#00FF00>1</color>";
    text->fontSize = 20;
    text->color = Color(1, 1, 1, 0.5f);
    const UIDrawList& list = s.Draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].isFont);
    ASSERT_NE(list.commands[0].texture, nullptr);
    // The space and the colour tags make no quads, which leaves four characters with four vertices
    // apiece.
    ASSERT_EQ(list.vertices.size(), 4u * 4u);  // "No." and "1"
    EXPECT_EQ(list.vertices[0].color, Color(1, 1, 1, 0.5f));
    // Tagged colour keeps its hue and fades with the text.
    EXPECT_EQ(list.vertices[12].color, Color(0, 1, 0, 0.5f));
    // Inside the label's rectangle (pixels y down: rows 540..590).
    Rect b = CommandBounds(list, 0);
    EXPECT_GE(b.x, 10);
    EXPECT_GE(b.y, 540);
    EXPECT_LE(b.yMax(), 590);
}

TEST(UIDrawTest, PlainColourAfterTextJoinsTheTextsCommand) {
    UITestScene s;
    s.Box("Panel", Rect(0, 0, 100, 100), Color::red);
    auto* text = s.Element("Label", Rect(10, 10, 80, 30))->AddComponent<Text>();
    text->text = "Go";
    s.Box("Bar", Rect(0, 50, 100, 10), Color::green);
    const UIDrawList& list = s.Draw();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, nullptr);
    EXPECT_TRUE(list.commands[1].isFont);
    // Two letters and the bar, with 6 indices for each quad.
    EXPECT_EQ(list.commands[1].indexCount, 3u * 6u);
    // The bar samples the page's solid block: full coverage, its own colour.
    const UIVertex& bar = list.vertices.back();
    EXPECT_EQ(bar.color, Color::green);
    const engine::Image* page = list.commands[1].texture;
    int tx = static_cast<int>(bar.uv.x * page->width),
        ty = static_cast<int>(bar.uv.y * page->height);
    // The neighbouring pixels must be solid too, or filtering around the sampled point could mix
    // in emptier ones and thin the bar's colour.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            EXPECT_EQ(page->pixel(tx + dx, ty + dy)[3], 255);
}

TEST(UIDrawTest, MeshBuilderMergesOnlyMatchingCommands) {
    UIDrawList list;
    // Needed to turn y upwards into rows from the top, as in 100 - 10 = 90 below.
    list.screenHeight = 100;
    UIMeshBuilder b(list);
    engine::Image texture;
    b.AddRect(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white, nullptr);
    b.AddRect(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white, nullptr);
    b.AddRect(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white, &texture);
    b.AddRect(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white, &texture, true);
    b.SetClip(Rect(0, 0, 5, 5));
    b.AddRect(Rect(0, 0, 10, 10), Rect(0, 0, 1, 1), Color::white, &texture, true);
    // The first two calls match and share a command. After that the texture, the last argument and
    // the clip change in turn, and each change starts a new command.
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[0].indexCount, 12u);
    // The merged pair takes 12 indices and the next two commands 6 each, so the fourth starts at
    // 24.
    EXPECT_EQ(list.commands[3].firstIndex, 24u);
    // y flips: the rectangle's bottom (y = 0) is the screen's last row; the
    // texture's top row goes to the rectangle's top.
    EXPECT_EQ(list.vertices[0].position, Vector2(0, 100));
    EXPECT_EQ(list.vertices[0].uv, Vector2(0, 1));
    EXPECT_EQ(list.vertices[1].position, Vector2(0, 90));
    EXPECT_EQ(list.vertices[1].uv, Vector2(0, 0));
}

TEST(UIDrawTest, RendererDrawsTheUIAndSetsItsScreenSize) {
    UITestScene s;
    Graphics* graphics = s.world.engine().AddModule(Graphics::CreateNull(640, 360));
    // The UI gets to the renderer through this drawer, which fills the list that Graphics passes
    // to it.
    graphics->AddOverlayDrawer([](UIDrawList& list) { UISystem::Get()->BuildInto(list); });
    s.Box("Panel", Rect(0, 0, 100, 100), Color::red);
    s.world.Step();
    auto* device = dynamic_cast<NullDevice*>(&graphics->device());
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->uiCommands, 1);
    // Layout and hit tests follow the renderer's screen.
    EXPECT_EQ(UISystem::Get()->screenSize(), Vector2(640, 360));
    // The canvas has no scaler here, so its units are pixels and its height is that of the
    // renderer's screen.
    EXPECT_EQ(s.canvas->rootRect().height, 360);
}

}
}
