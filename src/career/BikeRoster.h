#pragma once

#include <optional>
#include <string>
#include <vector>

#include "career/GameData.h"
#include "career/PlayerSaveableData.h"

namespace leanline {

// The bikes of the career as the record keeps them: which are owned, which one
// rides, and buying one with career coins.
struct BikeRoster {
    // The record's bike list for the authored bikes (screen order, authored lock
    // states): a saved bike keeps its purchase, matched by name, so a build that
    // adds, removes or reorders bikes loses nothing bought; a bike is locked only
    // when both the saved and the authored state say so (a bike made free stays
    // free). Saved bikes the build no longer has are listed in `dropped`.
    static std::vector<PlayerSaveableData> Merge(
        const std::vector<PlayerSaveableData>& authored,
        const std::optional<std::vector<PlayerSaveableData>>& saved,
        std::vector<std::string>* dropped = nullptr);

    // The bike the player rides: the record's current bike when it is owned,
    // else the first owned one, else 0.
    static int RiddenBike(const GameData& record);

    enum class Purchase { Bought, NotEnoughCoins, AlreadyOwned, NoSuchBike };
    // Unlocks bike `index` of the record's list and takes its price, both or
    // neither. A balance equal to the price buys it and leaves 0.
    static Purchase Buy(GameData& record, int index, int price);
};

}
