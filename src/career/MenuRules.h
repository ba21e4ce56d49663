#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Reflect.h"
#include "race/AiDifficulty.h"

namespace leanline {

// The race set-up menu's screen; the names are what a scene file writes.
enum class MenuState : int {
    Main = 0,
    VehicleSelect = 1,
    TrackSelect = 2,
    Customize = 3,
    Settings = 4,
    Loading = 5
};
LEANLINE_REFLECT_ENUM(MenuState, {"Main", 0}, {"VehicleSelect", 1}, {"TrackSelect", 2},
                      {"Customize", 3}, {"Settings", 4}, {"Loading", 5})

// The race set-up menu's rules that need no scene: stepping through lists, the
// free-mode steppers and drop-downs, the purchase prompt and the shown player
// name. The menu applies them; tests check them directly.
class MenuRules {
public:
    using State = MenuState;

    // `index` stepped by `step`, wrapping round at both ends of `count` items
    // (0 for an empty list).
    static int Wrap(int index, int step, int count);

    // The free-mode steppers: laps 1..1000, opponents 0..maxOpponents, the race
    // type index 1..raceTypes (the race type is index - 1) and the difficulty
    // index 1..4 (Custom, Easy, Meduim, Hard).
    static constexpr int kMaxLaps = 1000;
    static int AdjustLaps(int laps, int step);
    static int AdjustAiCount(int opponents, int step, int maxOpponents);
    static int AdjustRaceTypeIndex(int index, int step, int raceTypes);
    static int AdjustAiDiffIndex(int index, int step);
    static AiDifficulty DifficultyForIndex(int index);

    // The drop-downs' key table: the race type entries 1..4 and the difficulty
    // entries 0..2 name what they store; other entries store nothing.
    static std::optional<std::string_view> RaceTypeForEntry(int entry);
    static std::optional<std::string_view> DifficultyForEntry(int entry);
    // The name the race reads for a track's difficulty ("Medium" for Meduim).
    static std::string_view DifficultyStoreName(AiDifficulty difficulty);

    // What the buy button asks, for a balance and a price in the given screen.
    struct Prompt {
        std::string title;
        std::string text;
        bool affordable = false;
    };
    static Prompt BuyPrompt(State state, int balance, int price);

    // A player name as the screen shows it: at most kNameLength characters
    // (UTF-8 code points, never split), invalid bytes dropped, line breaks and
    // other control characters left out.
    static constexpr int kNameLength = 24;
    static std::string ShownName(std::string_view typed);
};

}
