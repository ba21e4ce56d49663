/*
 * Whole widget trees are built from JSON to check that components, enum names and references
 * between widgets load from scene data. A shared helper parses the text, builds it into the test
 * world and activates the roots. One test then reads the resulting fields and their effects on
 * other widgets, and the other checks that bad fields fail with a useful message.
 */
#include <gtest/gtest.h>

#include "UITestScene.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DataValue.h"
#include "platform/data/SceneFile.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace engine::ui {
namespace {

// Parses, builds and activates in that order. Text that does not parse has already failed the
// test, and the early return keeps the missing data from being dereferenced.
SceneFile::Result BuildJson(test::UITestScene& s, const std::string& json) {
    std::string error;
    auto data = DataValue::Parse(json, &error);
    EXPECT_TRUE(data) << error;
    if (!data) return {};
    auto r = SceneFile::Build(*data, "hud.json", s.world.world().activeSceneId());
    for (GameObject* root : r.roots)
        s.world.world().Activate(*root);
    return r;
}

TEST(UISceneFileTest, WidgetsLoadFromSceneFilesByName) {
    test::UITestScene s;
    // Widgets refer to each other by path from the root, such as "HUD/Nitro". Rank serves two
    // others, as the slider's fill rectangle and the dropdown's caption, and Nitro is both a
    // filled image and the toggle's check mark. Renaming an object here means changing those paths
    // and the lookups below.
    auto r = BuildJson(s, R"({ "objects": [ { "name": "HUD",
        "components": [ { "type": "Canvas", "fields": { "sortingOrder": 3 } },
                        { "type": "CanvasScaler", "fields": { "referenceResolution": [1280, 720],
                              "matchWidthOrHeight": 0.5 } } ],
        "children": [
          { "name": "Rank", "components": [
              { "type": "RectTransform", "fields": { "anchorMin": [0, 1], "anchorMax": [0, 1],
                  "pivot": [0, 1], "anchoredPosition": [20, -20], "sizeDelta": [200, 40] } },
              { "type": "Text", "fields": { "text": "No. 1", "font": "DejaVuSans", "fontSize": 28,
                  "fontStyle": "Bold", "alignment": "MiddleCenter", "color": [1, 1, 0, 1] } } ] },
          { "name": "Nitro", "components": [
              { "type": "RectTransform" },
              { "type": "Image", "fields": { "type": "Filled", "fillMethod": "Radial360",
                  "fillOrigin": 2, "fillAmount": 0.5 } } ] },
          { "name": "Auto", "components": [ { "type": "RectTransform" }, { "type": "Image" },
              { "type": "Toggle", "fields": { "isOn": false, "graphic": "HUD/Nitro" } } ] },
          { "name": "Volume", "components": [ { "type": "RectTransform" }, { "type": "Image" },
              { "type": "Slider", "fields": { "minValue": 0, "maxValue": 1, "value": 4,
                  "fillRect": "HUD/Rank" } } ] },
          { "name": "Quality", "components": [ { "type": "RectTransform" }, { "type": "Image" },
              { "type": "Dropdown", "fields": { "captionText": "HUD/Rank",
                  "options": [ { "text": "Low" }, { "text": "High" } ], "value": 1 } } ] } ] } ] })");
    ASSERT_TRUE(r.ok()) << r.message();
    s.world.Step();
    auto* text = s.world.world().FindGameObject("HUD/Rank")->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontSize, 28);
    EXPECT_EQ(text->fontStyle, FontStyle::Bold);
    EXPECT_EQ(text->alignment, TextAnchor::MiddleCenter);
    EXPECT_EQ(text->font.name(), "DejaVuSans");
    auto* nitro = s.world.world().FindGameObject("HUD/Nitro")->GetComponent<Image>();
    EXPECT_EQ(nitro->fillMethod, FillMethod::Radial360);
    // An exact comparison works because 0.5 has an exact binary form.
    EXPECT_EQ(nitro->fillAmount, 0.5f);
    auto* toggle = s.world.world().FindGameObject("HUD/Auto")->GetComponent<Toggle>();
    // The path names an object, but the reference resolves to the Image component on it.
    EXPECT_EQ(toggle->graphic.get(), nitro);
    EXPECT_EQ(nitro->tint().a, 0.0f);  // check mark of a toggle that is off
    auto* slider = s.world.world().FindGameObject("HUD/Volume")->GetComponent<Slider>();
    EXPECT_EQ(slider->value, 1.0f);  // authored out of range, brought in
    // The dropdown wrote its caption into the text it names.
    EXPECT_EQ(text->text, "High");
    // The canvas scales 1280 × 720 to the 800 × 600 screen by the blend of both ratios.
    auto* scaler = s.world.world().FindGameObject("HUD")->GetComponent<CanvasScaler>();
    // The width ratio is 800 / 1280 = 0.625 and the height ratio is 600 / 720, about 0.833. With a
    // match of 0.5 the expected scale is their geometric mean, about 0.722, not the plain average.
    EXPECT_NEAR(scaler->ScaleFor({800, 600}), std::sqrt(800.0f / 1280 * 600.0f / 720), 1e-4f);
}

TEST(UISceneFileTest, BadUIFieldsAreReportedWithTheirPlace) {
    test::UITestScene s;
    struct Case {
        const char* component;
        const char* message;
    };
    // Each row is a single component with one bad field, paired with text the error must contain.
    // Unknown enum names are quoted back, a picture name that climbs directories is refused as a
    // name, and a bare string in the option list is reported by its index.
    const Case cases[] = {
        {R"({ "type": "Text", "fields": { "alignment": "Centre" } })", "unknown name \"Centre\""},
        {R"({ "type": "Text", "fields": { "font": "NoSuchFont" } })", "NoSuchFont"},
        {R"({ "type": "Image", "fields": { "fillMethod": "Spiral" } })", "unknown name \"Spiral\""},
        {R"({ "type": "Image", "fields": { "sprite": "../../secret" } })", "invalid picture name"},
        {R"({ "type": "Dropdown", "fields": { "options": [ "Low" ] } })", "options[0]"},
    };
    for (const auto& c : cases) {
        // The snippet is wrapped in a minimal scene of one object. The first piece is made a
        // std::string because two character pointers cannot be joined with a plus sign.
        auto r =
            BuildJson(s, std::string(R"({ "objects": [ { "name": "Widget", "components": [ )") +
                             c.component + " ] } ] }");
        EXPECT_FALSE(r.ok()) << c.component;
        EXPECT_NE(r.message().find(c.message), std::string::npos) << r.message();
        // The error must carry the name given to the build as well as the specific cause.
        EXPECT_NE(r.message().find("hud.json"), std::string::npos) << r.message();
    }
}

}
}
