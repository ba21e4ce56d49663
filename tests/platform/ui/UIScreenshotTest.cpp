// The UI drawn for real: an offscreen GL window, pixels read back and checked
// with tolerances.

#include <gtest/gtest.h>

#include <memory>
#include <utility>

#include "platform/core/GameObject.h"
#include "platform/render/GLTestScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIInputSource.h"
#include "platform/ui/UISystem.h"

namespace engine::ui {
namespace {

using engine::test::Near;

class UIScreenshotTest : public engine::test::GLTestScene {
protected:
    static constexpr int W = kWidth, H = kHeight;
    GameObject* canvas = nullptr;

    void SetUp() override {
        GLTestScene::SetUp();
        if (IsSkipped()) return;
        MakeCamera({0, 0, -5}, {0, 0, 0}, Color::black);
        // As the application does: the UI is the renderer's overlay.
        graphics->AddOverlayDrawer([](UIDrawList& list) { UISystem::Get()->BuildInto(list); });
        canvas = world->Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    GameObject* Element(const std::string& name, const Rect& r) {
        GameObject* go = world->Create(name, canvas);
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = Vector2::zero;
        rt->anchoredPosition = {r.x, r.y};
        rt->sizeDelta = {r.width, r.height};
        return go;
    }
    Text* Label(const std::string& name, const Rect& r, const std::string& text, int size) {
        auto* t = Element(name, r)->AddComponent<Text>();
        t->text = text;
        t->fontSize = size;
        t->alignment = TextAnchor::LowerLeft;
        return t;
    }
    // Rows and columns (image space, y down) of the pixels in a column range
    // that pass `lit`.
    template <class F>
    static Rect LitBounds(const engine::Image& frame, int x0, int x1, F lit) {
        int top = H, bottom = -1, left = W, right = -1;
        for (int y = 0; y < H; ++y)
            for (int x = x0; x < x1; ++x)
                if (lit(At(frame, x, y))) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        if (bottom < 0) return {};
        return Rect::MinMaxRect(static_cast<float>(left), static_cast<float>(top),
                                static_cast<float>(right + 1), static_cast<float>(bottom + 1));
    }
};

bool Bright(const Color32& c) {
    return c.r > 128 && c.g > 128 && c.b > 128;
}

TEST_F(UIScreenshotTest, TextInTwoSizesAndARichTextColour) {
    Label("Small", Rect(4, 10, 30, 40), "H", 12);
    Label("Large", Rect(34, 10, 40, 60), "H", 32);
    Label("Coloured", Rect(80, 10, 40, 60), "<color=#FF0000>H</color>", 24);
    // A plain box drawn after the texts (through the atlas's solid block).
    auto* box = Element("Box", Rect(100, 80, 20, 10))->AddComponent<Image>();
    box->color = Color::green;
    engine::Image frame = Frame();
    EXPECT_TRUE(Near(At(frame, 110, H - 85), {0, 255, 0}, 2));

    Rect small = LitBounds(frame, 0, 30, Bright);
    Rect large = LitBounds(frame, 32, 76, Bright);
    ASSERT_GT(small.height, 0) << "small text not drawn";
    ASSERT_GT(large.height, 0) << "large text not drawn";
    // DejaVu's capital H is 0.73 em high and stands on the baseline, which the
    // lower-left alignment puts the font's descent above the box's bottom (y 10).
    EXPECT_NEAR(small.height, 12 * 0.73f, 1.5f);
    EXPECT_NEAR(large.height, 32 * 0.73f, 1.5f);
    Font* font = Font::Default().get();
    ASSERT_NE(font, nullptr);
    EXPECT_NEAR(small.yMax(), H - 10 - font->GetMetrics(12, false).descent, 1.5f);
    EXPECT_NEAR(large.yMax(), H - 10 - font->GetMetrics(32, false).descent, 1.5f);
    EXPECT_NEAR(large.height / small.height, 32.0f / 12.0f, 0.35f);
    // The H's two stems: a lit column, a dark gap, a lit column across its middle.
    int mid = static_cast<int>(large.center().y);
    int transitions = 0;
    bool wasLit = false;
    for (int x = static_cast<int>(large.x) - 1; x <= static_cast<int>(large.xMax()); ++x) {
        bool lit = Bright(At(frame, x, static_cast<int>(large.y) + 2));
        if (lit != wasLit) ++transitions;
        wasLit = lit;
    }
    EXPECT_GE(transitions, 4);                                                // on, off, on, off
    EXPECT_TRUE(Bright(At(frame, static_cast<int>(large.center().x), mid)));  // the crossbar

    // The tagged H is red: bright red pixels, no bright green or blue anywhere there.
    Rect red =
        LitBounds(frame, 78, W, [](const Color32& c) { return c.r > 160 && c.g < 40 && c.b < 40; });
    EXPECT_NEAR(red.height, 24 * 0.73f, 1.5f);
    Rect white = LitBounds(frame, 78, W, Bright);
    EXPECT_EQ(white.height, 0);
    // Far from the texts the camera's black shows.
    EXPECT_TRUE(Near(At(frame, 60, 5), {0, 0, 0}, 2));
}

// The button with the keyboard focus wears a bright ring around it that the
// others do not, however close its tint is to theirs.
TEST_F(UIScreenshotTest, TheFocusedButtonHasAClearOutline) {
    auto* events = world->Create("EventSystem")->AddComponent<EventSystem>();
    events->SetInputSource(std::make_shared<ScriptedUIInput>());
    auto makeButton = [&](const std::string& name, float x) {
        GameObject* go = Element(name, Rect(x, 36, 40, 24));
        go->AddComponent<Image>()->color = Color(0.15f, 0.3f, 0.6f, 1);
        return go->AddComponent<Button>();
    };
    Button* focused = makeButton("Resume", 16);
    makeButton("Exit", 72);
    events->SetSelectedGameObject(focused->gameObject());
    engine::Image frame = Frame();
    // Screen rows count from the top; the buttons stand 36..60 up from the bottom.
    const int above = H - 60 - 2, below = H - 36 + 1, middle = H - 48;
    for (auto [x, y] : {std::pair{36, above}, std::pair{36, below}, std::pair{14, middle},
                        std::pair{57, middle}}) {
        Color32 ring = At(frame, x, y);
        EXPECT_GT(ring.r, 200) << x << ", " << y;
        EXPECT_GT(ring.g, 170) << x << ", " << y;
    }
    EXPECT_TRUE(Near(At(frame, 92, above), {0, 0, 0}, 4)) << "no ring on the other button";
    EXPECT_LT(At(frame, 36, middle).r, 120) << "the button itself keeps its colour";

    events->SetSelectedGameObject(nullptr);
    engine::Image after = Frame();
    EXPECT_TRUE(Near(At(after, 36, above), {0, 0, 0}, 4)) << "the ring goes with the focus";
}

TEST_F(UIScreenshotTest, ImageFilledToHalf) {
    auto* bar = Element("Bar", Rect(10, 56, 100, 20))->AddComponent<Image>();
    bar->color = Color::green;
    bar->type = ImageType::Filled;
    bar->fillMethod = FillMethod::Horizontal;
    bar->fillAmount = 0.5f;
    auto* pie = Element("Pie", Rect(10, 6, 40, 40))->AddComponent<Image>();
    pie->color = Color::white;
    pie->type = ImageType::Filled;
    pie->fillMethod = FillMethod::Radial360;
    pie->fillOrigin = 0;  // from the bottom, clockwise: the left half
    pie->fillAmount = 0.5f;
    engine::Image frame = Frame();

    // The bar spans rows 20..40 of the image (y down) and x 10..60 of its 10..110.
    int row = H - 66;
    EXPECT_TRUE(Near(At(frame, 12, row), {0, 255, 0}, 3));
    EXPECT_TRUE(Near(At(frame, 57, row), {0, 255, 0}, 3));
    EXPECT_TRUE(Near(At(frame, 63, row), {0, 0, 0}, 3));
    EXPECT_TRUE(Near(At(frame, 105, row), {0, 0, 0}, 3));
    Rect lit = LitBounds(frame, 0, W, [](const Color32& c) { return c.g > 128 && c.r < 64; });
    EXPECT_NEAR(lit.x, 10, 1);
    EXPECT_NEAR(lit.width, 50, 1);
    EXPECT_NEAR(lit.height, 20, 1);

    // The pie's left half is lit, its right half dark.
    int pieRow = H - 26;
    EXPECT_TRUE(Near(At(frame, 15, pieRow), {255, 255, 255}, 3));
    EXPECT_TRUE(Near(At(frame, 25, H - 12), {255, 255, 255}, 3));
    EXPECT_TRUE(Near(At(frame, 45, pieRow), {0, 0, 0}, 3));
    EXPECT_TRUE(Near(At(frame, 40, H - 40), {0, 0, 0}, 3));
}

}
}
