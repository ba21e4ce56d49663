/*
 * Add and Remove never change a published list: they copy it, edit the copy and swap it in.
 * Entries share their listener, so a copy duplicates pointers, not functions.
 */
#include "ads/RewardedListeners.h"

#include <algorithm>
#include <utility>

namespace TarnwickStudio {

int RewardedListeners::Add(Listener listener) {
    int id = nextId_++;
    auto shared = std::make_shared<const Listener>(std::move(listener));
    std::shared_ptr<const List> old = list_.load();
    for (;;) {
        auto updated = std::make_shared<List>(*old);
        updated->push_back({id, shared});
        // A failed swap, which may also be spurious, puts the current list into old, and the next
        // round starts from that.
        if (list_.compare_exchange_weak(old, std::move(updated))) return id;
    }
}

void RewardedListeners::Remove(int id) {
    std::shared_ptr<const List> old = list_.load();
    for (;;) {
        auto updated = std::make_shared<List>(*old);
        std::erase_if(*updated, [id](const Entry& e) { return e.id == id; });
        if (list_.compare_exchange_weak(old, std::move(updated))) return;
    }
}

void RewardedListeners::Invoke() const {
    // Holding this list keeps its listeners alive even if one removes itself meanwhile.
    std::shared_ptr<const List> now = list_.load();
    for (const Entry& e : *now)
        if (*e.listener) (*e.listener)();
}

int RewardedListeners::count() const {
    return static_cast<int>(list_.load()->size());
}

}
