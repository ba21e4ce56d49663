#include "career/MenuPurchase.h"

#include "platform/data/PlayerPrefs.h"
#include "race/PlayerData.h"

namespace leanline {

bool MenuPurchase::Buy(int price, const Writes& writes) {
    if (price < 0 || PlayerData::currency < price) return false;
    PlayerData::currency -= price;
    PlayerData::SaveCurrency();
    for (const auto& [key, value] : writes)
        engine::PlayerPrefs::SetInt(key, value);
    // A failed write is logged by the store and retried at its next save; memory
    // already holds both halves.
    engine::PlayerPrefs::Save();
    return true;
}

}
