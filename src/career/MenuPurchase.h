#pragma once

#include <string>
#include <utility>
#include <vector>

namespace leanline {

// A purchase with the race currency: the price comes off the balance and every
// ownership key is written in the same step, and the store is written to disk
// at once. The store's file is replaced whole (new file, rename), so a process
// killed at any moment leaves either the old balance and no item or the new
// balance and the item, never one without the other.
class MenuPurchase {
public:
    // Int keys to write with the purchase (ownership flags = 1, the applied item).
    using Writes = std::vector<std::pair<std::string, int>>;

    // False, changing nothing, when the balance is short or the price negative.
    static bool Buy(int price, const Writes& writes);
};

}
