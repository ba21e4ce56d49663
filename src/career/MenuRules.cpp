/*
 * Turns menu steps, drop-down entries, prices and typed names into bounded values, store names,
 * prompt wording and display text. Each function works from its arguments alone and keeps no
 * state, so calls may come in any order. Steps either wrap round a list or stop at a limit, and an
 * entry outside a fixed table gives no value.
 */
#include "career/MenuRules.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace leanline {

int MenuRules::Wrap(int index, int step, int count) {
    if (count <= 0) return 0;
    // Widened so that the sum cannot overflow an int. The remainder keeps the sign of the sum:
    // index 0, step -1, count 5 gives -1, which the next line turns into 4.
    long long next = (static_cast<long long>(index) + step) % count;
    if (next < 0) next += count;
    return static_cast<int>(next);
}

namespace {

int ClampedStep(int value, int step, int low, int high) {
    long long next = static_cast<long long>(value) + step;
    // std::clamp needs low <= high, so an upper limit below the lower one collapses the range to
    // low: a maxOpponents of -1 yields 0 opponents.
    return static_cast<int>(std::clamp<long long>(next, low, std::max(low, high)));
}

}

int MenuRules::AdjustLaps(int laps, int step) {
    return ClampedStep(laps, step, 1, kMaxLaps);
}

int MenuRules::AdjustAiCount(int opponents, int step, int maxOpponents) {
    return ClampedStep(opponents, step, 0, maxOpponents);
}

int MenuRules::AdjustRaceTypeIndex(int index, int step, int raceTypes) {
    return ClampedStep(index, step, 1, raceTypes);
}

int MenuRules::AdjustAiDiffIndex(int index, int step) {
    return ClampedStep(index, step, 1, 4);
}

AiDifficulty MenuRules::DifficultyForIndex(int index) {
    return static_cast<AiDifficulty>(std::clamp(index, 1, 4) - 1);
}

std::optional<std::string_view> MenuRules::RaceTypeForEntry(int entry) {
    static constexpr std::array<std::string_view, 4> kTypes{"Circuit", "LapKnockout", "Elimination",
                                                            "Checkpoints"};
    // Entry 0 stores nothing here, whereas in DifficultyForEntry it is the first name.
    if (entry < 1 || entry > 4) return std::nullopt;
    return kTypes[static_cast<std::size_t>(entry - 1)];
}

std::optional<std::string_view> MenuRules::DifficultyForEntry(int entry) {
    static constexpr std::array<std::string_view, 3> kNames{"Easy", "Medium", "Hard"};
    if (entry < 0 || entry > 2) return std::nullopt;
    return kNames[static_cast<std::size_t>(entry)];
}

std::string_view MenuRules::DifficultyStoreName(AiDifficulty difficulty) {
    switch (difficulty) {
        case AiDifficulty::Easy:
            return "Easy";
        case AiDifficulty::Meduim:
            return "Medium";
        case AiDifficulty::Hard:
            return "Hard";
        case AiDifficulty::Custom:
            break;
    }
    // Reached by Custom and by any value outside the enumerators.
    return "Custom";
}

MenuRules::Prompt MenuRules::BuyPrompt(State state, int balance, int price) {
    std::string_view what = state == State::VehicleSelect ? "buy this vehicle"
                            : state == State::TrackSelect ? "buy this track"
                                                          : "make this purchase";
    std::string_view ask = state == State::VehicleSelect ? "purchase this vehicle"
                           : state == State::TrackSelect ? "purchase this track"
                                                         : "make this purchase";
    // A balance equal to the price is enough, matching the test in MenuPurchase::Buy.
    if (balance < price)
        return {"NOT ENOUGH CURRENCY", "You do not have enough currency to " + std::string(what),
                false};
    return {"CONFIRM ACTION", "Do you really want to " + std::string(ask) + "?", true};
}

std::string MenuRules::ShownName(std::string_view typed) {
    std::string out;
    int shown = 0;
    std::size_t i = 0;
    while (i < typed.size() && shown < kNameLength) {
        auto byte = static_cast<unsigned char>(typed[i]);
        // The lead byte's high bits give the sequence length; 0 marks a byte that cannot start
        // one, such as a stray continuation byte.
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xE  ? 3
                             : (byte >> 3) == 0x1E ? 4
                                                   : 0;
        // The length test comes first so that the loop never reads past the end of a cut-off
        // sequence.
        bool whole = length > 0 && i + length <= typed.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(typed[i + k]) & 0xC0) == 0x80;
        if (!whole) {
            // Skips one byte only, so a valid character right after a broken lead survives: C3 41
            // drops C3 and keeps "A".
            ++i;
            continue;
        }
        bool control = length == 1 && (byte < 0x20 || byte == 0x7F);
        if (!control) {
            out.append(typed.substr(i, length));
            ++shown;
        }
        i += length;
    }
    return out;
}

}
