/*
 * Keeps callbacks with their due times in one mutex-guarded list: After and Post append to it, and
 * Run takes out what is due and calls it.
 */
#include "platform/services/MainThreadCalls.h"

#include <limits>
#include <utility>

namespace engine {

void MainThreadCalls::After(double now, double seconds, std::function<void()> call) {
    std::lock_guard lock(mutex_);
    pending_.push_back({now + seconds, std::move(call)});
}

void MainThreadCalls::Post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    // Minus infinity is not later than any real time, so the call is due at the next Run.
    pending_.push_back({-std::numeric_limits<double>::infinity(), std::move(call)});
}

void MainThreadCalls::Run(double now) {
    std::vector<std::function<void()>> due;
    {
        std::lock_guard lock(mutex_);
        std::vector<Pending> later;
        for (auto& p : pending_) {
            if (p.dueAt <= now)
                due.push_back(std::move(p.call));
            else
                later.push_back(std::move(p));
        }
        pending_ = std::move(later);
    }
    // The lock is released by now, so a call may queue more without deadlocking. Clear no longer
    // reaches calls already moved to `due`.
    for (auto& call : due)
        if (call) call();
}

void MainThreadCalls::Clear() {
    std::lock_guard lock(mutex_);
    pending_.clear();
}

bool MainThreadCalls::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}
