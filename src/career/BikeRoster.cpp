/*
 * Reconciles a saved bike list with the authored one, picks the bike to ride and sells locked
 * ones. Merge leaves its inputs alone and returns a new list, while Buy changes the record in
 * place. RiddenBike and Buy both index the record's own list, so their indices hold only for the
 * order stored there.
 */
#include "career/BikeRoster.h"

#include <algorithm>

namespace leanline {

std::vector<PlayerSaveableData> BikeRoster::Merge(
    const std::vector<PlayerSaveableData>& authored,
    const std::optional<std::vector<PlayerSaveableData>>& saved,
    std::vector<std::string>* dropped) {
    std::vector<PlayerSaveableData> merged = authored;
    if (!saved) return merged;
    for (PlayerSaveableData& bike : merged) {
        auto it = std::find_if(saved->begin(), saved->end(),
                               [&](const PlayerSaveableData& s) { return s.name == bike.name; });
        if (it != saved->end()) bike.isLocked = bike.isLocked && it->isLocked;
    }
    if (dropped)
        for (const PlayerSaveableData& s : *saved)
            if (std::none_of(authored.begin(), authored.end(),
                             [&](const PlayerSaveableData& a) { return a.name == s.name; }))
                dropped->push_back(s.name);
    return merged;
}

int BikeRoster::RiddenBike(const GameData& record) {
    // Without a list there are no locks to check, so the stored index is taken as it is, with
    // negatives raised to 0.
    if (!record.playersData) return std::max(record.currentPlayer, 0);
    const auto& bikes = *record.playersData;
    const int current = record.currentPlayer;
    if (current >= 0 && current < static_cast<int>(bikes.size()) &&
        !bikes[static_cast<std::size_t>(current)].isLocked)
        return current;
    for (std::size_t i = 0; i < bikes.size(); ++i)
        if (!bikes[i].isLocked) return static_cast<int>(i);
    return 0;
}

BikeRoster::Purchase BikeRoster::Buy(GameData& record, int index, int price) {
    if (!record.playersData || index < 0 || index >= static_cast<int>(record.playersData->size()))
        return Purchase::NoSuchBike;
    PlayerSaveableData& bike = (*record.playersData)[static_cast<std::size_t>(index)];
    if (!bike.isLocked) return Purchase::AlreadyOwned;
    if (record.coins < price) return Purchase::NotEnoughCoins;
    bike.isLocked = false;
    // A negative price is charged as 0, so a purchase never adds coins.
    record.coins -= std::max(price, 0);
    return Purchase::Bought;
}

}
