#pragma once

namespace leanline {

// The race currency, kept in memory and stored as an int under "Currency". It is
// a balance of its own, apart from the career's coins.
class PlayerData {
public:
    // The balance a first use starts with.
    static inline int startingCurrency = 0;
    static inline int currency = 0;

    // Credits the stored balance (the in-memory one when none is stored) and saves it.
    static void AddCurrency(int amount);
    // Spends from the in-memory balance and saves it; the caller checks the price first.
    static void DeductCurrency(int amount);
    static void SaveCurrency();
    // Reads the stored balance; on first use starts it at startingCurrency and stores it.
    static void LoadCurrency();
};

}
