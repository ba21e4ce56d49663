#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Calls that a desktop service makes back to the game: each runs on the main
// thread when its time has come, in the order it was queued. Services queue
// their SDK-style callbacks here (a load that finishes after a delay, a check
// done on a worker thread) and run the queue once per frame, so the game never
// sees a callback on another thread or in the middle of its own call.
class MainThreadCalls {
public:
    // Runs at the first Run at or after `seconds` of unscaled time from `now`.
    void After(double now, double seconds, std::function<void()> call);
    // Any thread: runs at the next Run.
    void Post(std::function<void()> call);
    // Main thread: runs every call due at `now` (unscaled seconds). Calls queued
    // while running wait for the next Run.
    void Run(double now);
    void Clear();
    bool empty() const;

private:
    struct Pending {
        double dueAt = 0;
        std::function<void()> call;
    };
    mutable std::mutex mutex_;
    std::vector<Pending> pending_;
};

}
