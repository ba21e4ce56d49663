// The race set-up menu's rules on their own: stepping, steppers, the drop-down
// key table, the purchase prompt and the shown player name.

#include <gtest/gtest.h>

#include "career/MenuRules.h"

namespace leanline {
namespace {

using State = MenuRules::State;

// Checks the menu's rules as plain function calls, with no scene, world or stored preferences, so
// a failure points at the rule itself. Most tests run tables of inputs and expected results
// through MenuRules, with the edges of the ranges among them. Wrapping is taken modulo the list
// length and never gives a negative index: 0 - 11 is -11, and adding 15 gives 4.
TEST(MenuRules, NextAndPreviousWrapRoundFiveItems) {
    struct Case {
        int index, step, expected;
    } cases[] = {{4, 1, 0}, {0, -1, 4}, {2, 1, 3}, {2, -1, 1}, {0, 6, 1}, {0, -11, 4}};
    for (const Case& c : cases)
        EXPECT_EQ(MenuRules::Wrap(c.index, c.step, 5), c.expected) << c.index << " + " << c.step;
    EXPECT_EQ(MenuRules::Wrap(3, 1, 0), 0) << "an empty list stays at 0";
}

// Steppers clamp where the arrows wrap. Laps stay within 1 to 1000, opponents within 0 and the
// maximum passed in, and the race type and difficulty indexes start at 1.
TEST(MenuRules, SteppersStopAtTheirLimits) {
    EXPECT_EQ(MenuRules::AdjustLaps(1, -1), 1);
    EXPECT_EQ(MenuRules::AdjustLaps(3, 1), 4);
    EXPECT_EQ(MenuRules::AdjustLaps(1000, 1), 1000);
    EXPECT_EQ(MenuRules::AdjustAiCount(0, -1, 5), 0);
    EXPECT_EQ(MenuRules::AdjustAiCount(5, 1, 5), 5);
    EXPECT_EQ(MenuRules::AdjustRaceTypeIndex(7, 1, 7), 7);
    EXPECT_EQ(MenuRules::AdjustRaceTypeIndex(1, -1, 7), 1);
    EXPECT_EQ(MenuRules::AdjustAiDiffIndex(4, 1), 4);
    EXPECT_EQ(MenuRules::AdjustAiDiffIndex(1, -1), 1);
    EXPECT_EQ(MenuRules::AdjustLaps(2147483647, 1), 1000) << "no overflow";
    // These indexes count from 1 with Custom first, while the drop-down entries count from 0 with
    // Easy first. Medium is therefore index 3 here but entry 1 there.
    EXPECT_EQ(MenuRules::DifficultyForIndex(1), AiDifficulty::Custom);
    EXPECT_EQ(MenuRules::DifficultyForIndex(3), AiDifficulty::Meduim);
    EXPECT_EQ(MenuRules::DifficultyForIndex(4), AiDifficulty::Hard);
}

TEST(MenuRules, TheDropDownsKeyTable) {
    // A null marks an entry that must give an empty optional, here the first and the last, so that
    // choosing it stores no race type.
    const char* types[] = {nullptr,       "Circuit",     "LapKnockout",
                           "Elimination", "Checkpoints", nullptr};
    for (int entry = 0; entry < 6; ++entry) {
        auto written = MenuRules::RaceTypeForEntry(entry);
        if (types[entry])
            EXPECT_EQ(written, std::optional<std::string_view>(types[entry])) << entry;
        else
            EXPECT_FALSE(written) << "entry " << entry << " writes nothing";
    }
    const char* difficulties[] = {"Easy", "Medium", "Hard"};
    for (int entry = 0; entry < 3; ++entry)
        EXPECT_EQ(MenuRules::DifficultyForEntry(entry),
                  std::optional<std::string_view>(difficulties[entry]));
    EXPECT_FALSE(MenuRules::DifficultyForEntry(-1));
    EXPECT_FALSE(MenuRules::DifficultyForEntry(3));
    // The race reads "Medium" for the enumeration's Meduim.
    EXPECT_EQ(MenuRules::DifficultyStoreName(AiDifficulty::Meduim), "Medium");
}

TEST(MenuRules, ThePurchasePromptForEachScreen) {
    // The vehicle rows sit on either side of the limit: 99 against a price of 100 is refused,
    // while exactly 100 is enough.
    struct Case {
        State state;
        int balance, price;
        const char* title;
        const char* text;
        bool affordable;
    } cases[] = {
        {State::VehicleSelect, 99, 100, "NOT ENOUGH CURRENCY",
         "You do not have enough currency to buy this vehicle", false},
        {State::VehicleSelect, 100, 100, "CONFIRM ACTION",
         "Do you really want to purchase this vehicle?", true},
        {State::TrackSelect, 0, 1, "NOT ENOUGH CURRENCY",
         "You do not have enough currency to buy this track", false},
        {State::TrackSelect, 5, 1, "CONFIRM ACTION", "Do you really want to purchase this track?",
         true},
        {State::Customize, 10, 300, "NOT ENOUGH CURRENCY",
         "You do not have enough currency to make this purchase", false},
        {State::Customize, 300, 300, "CONFIRM ACTION", "Do you really want to make this purchase?",
         true},
    };
    for (const Case& c : cases) {
        MenuRules::Prompt prompt = MenuRules::BuyPrompt(c.state, c.balance, c.price);
        EXPECT_EQ(prompt.title, c.title);
        EXPECT_EQ(prompt.text, c.text);
        EXPECT_EQ(prompt.affordable, c.affordable);
    }
}

TEST(MenuRules, TheShownNameKeepsWhatWasTypedUpToTwentyFourCharacters) {
    EXPECT_EQ(MenuRules::ShownName("Åsa Øberg"), "Åsa Øberg");
    EXPECT_EQ(MenuRules::ShownName("<color=red>Bob</color>"), "<color=red>Bob</color>")
        << "stored as typed; the race shows it as plain text";
    // 30 three-byte characters keep 24 whole ones.
    std::string long_;
    // The limit counts characters, not bytes: 90 bytes go in and 24 characters of 3 bytes, 72 in
    // all, come out. A cut by bytes could split a character.
    for (int i = 0; i < 30; ++i)
        long_ += "語";
    std::string shown = MenuRules::ShownName(long_);
    EXPECT_EQ(shown.size(), 24u * 3u);
    EXPECT_EQ(MenuRules::ShownName("🏍 rider"), "🏍 rider");
    EXPECT_EQ(MenuRules::ShownName("a\nb\tc"), "abc") << "no line breaks in a name";
    // 0xC3 opens a two-byte sequence that y cannot complete, so only that byte goes and y stays.
    // 0xFF never occurs in valid UTF-8.
    EXPECT_EQ(MenuRules::ShownName(std::string("x\xC3") + "y\xFF"), "xy") << "broken bytes dropped";
}

}
}
