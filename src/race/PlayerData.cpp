/*
 * Keeps the in-memory balance and its stored copy in step, saving after each change.
 */
#include "race/PlayerData.h"

#include <cstdint>
#include <limits>

#include "platform/data/PlayerPrefs.h"

namespace leanline {

namespace {

constexpr const char* kCurrencyKey = "Currency";

// Balances stop at the ends of the stored int range instead of wrapping round.
int ClampedSum(std::int64_t a, std::int64_t b) {
    // Both operands come from int values, so the 64-bit sum cannot overflow before it is clamped.
    std::int64_t sum = a + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

}

void PlayerData::AddCurrency(int amount) {
    currency = ClampedSum(engine::PlayerPrefs::TryGetInt(kCurrencyKey).value_or(currency), amount);
    SaveCurrency();
}

void PlayerData::DeductCurrency(int amount) {
    // Widening before negating keeps the lowest int valid. A balance of 50 less 80 becomes -30;
    // zero or below is left alone. LoadCurrency must run earlier, since the in-memory balance is
    // saved either way.
    if (currency > 0) currency = ClampedSum(currency, -static_cast<std::int64_t>(amount));
    SaveCurrency();
}

void PlayerData::SaveCurrency() {
    engine::PlayerPrefs::SetInt(kCurrencyKey, currency);
}

void PlayerData::LoadCurrency() {
    if (auto stored = engine::PlayerPrefs::TryGetInt(kCurrencyKey)) {
        currency = *stored;
        return;
    }
    currency = startingCurrency;
    SaveCurrency();
}

}
