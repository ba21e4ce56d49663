/*
 * Puts the plate, the text and the backing on one object, changes the text's content, alpha or
 * enabled flag, and reads the plate after a world step; only the first check, on the empty
 * message, needs no step.
 */
#include "race_ui/TextBacking.h"

#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

// A message with its plate on one object, as the heads-up display has them.
TEST(TextBackingTest, ThePlateShowsOnlyWithTextAndFadesWithIt) {
    engine::test::TestWorld world;
    engine::GameObject* canvas = world.Create("Canvas");
    canvas->AddComponent<engine::ui::Canvas>();
    engine::GameObject* go = world.Create("Race Info", canvas);
    go->AddComponent<engine::ui::RectTransform>();
    auto* plate = go->AddComponent<engine::ui::Image>();
    auto* text = go->AddComponent<engine::ui::Text>();
    auto* backing = go->AddComponent<TextBacking>();
    backing->plateAlpha = 0.5f;
    EXPECT_FALSE(plate->enabled()) << "an empty message leaves no box from the start";

    text->text = "Lap 2/3";
    world.Step();
    EXPECT_TRUE(plate->enabled());
    EXPECT_FLOAT_EQ(plate->color.a, 0.5f);

    // The plate's alpha is plateAlpha scaled by the text's own: 0.5 * 0.4 = 0.2.
    text->color.a = 0.4f;  // the message fading out
    world.Step();
    EXPECT_FLOAT_EQ(plate->color.a, 0.2f);

    text->text.clear();
    world.Step();
    EXPECT_FALSE(plate->enabled());

    // Refilled before the text is disabled, so an empty string cannot be what hides the plate
    // here.
    text->text = "again";
    text->SetEnabled(false);
    world.Step();
    EXPECT_FALSE(plate->enabled()) << "a hidden text has nothing to back";
}

}
}
