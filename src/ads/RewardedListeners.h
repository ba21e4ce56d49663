#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace TarnwickStudio {

// An event without arguments whose listeners may be added and removed from any
// thread: the list is replaced as a whole with a compare-and-swap, and Invoke
// calls the list as it stood when it began.
class RewardedListeners {
public:
    using Listener = std::function<void()>;

    // Returns an id for Remove.
    int Add(Listener listener);
    void Remove(int id);
    void Invoke() const;
    int count() const;

private:
    struct Entry {
        int id;
        std::shared_ptr<const Listener> listener;
    };
    using List = std::vector<Entry>;
    std::atomic<std::shared_ptr<const List>> list_{std::make_shared<const List>()};
    std::atomic<int> nextId_{1};
};

}
