/*
 * Runs suspended coroutines step by step. A co_await on a wait records in the promise what the
 * routine waits for, and TickRoutine later compares that with the current phase and clocks before
 * resuming. An awaited routine hangs from its parent's promise as child, so ticking goes down to
 * the innermost one and destroying a frame takes the whole chain with it.
 */
#include "platform/core/Routine.h"

#include "platform/core/Debug.h"
#include "platform/core/Time.h"

namespace engine {

void Routine::promise_type::unhandled_exception() {
    // Game code does not throw; a routine that does ends here instead of taking
    // the frame down with it.
    Debug::LogError("A timed routine ended with an exception");
}

Routine& Routine::operator=(Routine&& other) noexcept {
    if (this != &other) {
        if (handle_) DestroyRoutineFrame(handle_);
        handle_ = std::exchange(other.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    if (handle_) DestroyRoutineFrame(handle_);
}

// The child goes first because only this promise still holds its handle. The routine must be
// suspended, as destroying a running coroutine is undefined.
void DestroyRoutineFrame(Routine::Handle handle) {
    if (!handle) return;
    Routine::Handle child = handle.promise().child;
    handle.promise().child = {};
    if (child) DestroyRoutineFrame(child);
    handle.destroy();
}

void detail::WaitAwaiter::await_suspend(Routine::Handle h) {
    auto& p = h.promise();
    p.wait = wait;
    p.condition = std::move(condition);
    // The due time is fixed when the wait begins: 0.5 s awaited at 3.0 is due at 3.5.
    if (wait == Routine::Wait::GameSeconds) p.resumeAt = Time::time() + seconds;
    if (wait == Routine::Wait::RealSeconds) p.resumeAt = Time::unscaledTime() + seconds;
}

namespace {
// Waits are given in float seconds; a microsecond of slack keeps 0.1f from
// missing the frame at 0.1 s to rounding.
constexpr double kTimeSlack = 1e-6;

bool Due(Routine::promise_type& p, Routine::Wait phase, double gameTime, double realTime) {
    switch (p.wait) {
        case Routine::Wait::None:
            return true;
        case Routine::Wait::Frame:
            return phase == Routine::Wait::Frame;
        case Routine::Wait::GameSeconds:
            return phase == Routine::Wait::Frame && gameTime + kTimeSlack >= p.resumeAt;
        case Routine::Wait::RealSeconds:
            return phase == Routine::Wait::Frame && realTime + kTimeSlack >= p.resumeAt;
        case Routine::Wait::FixedStep:
            return phase == Routine::Wait::FixedStep;
        // The predicate is called only in the frame phase, and an empty one counts as true.
        case Routine::Wait::Condition:
            return phase == Routine::Wait::Frame && (!p.condition || p.condition());
        case Routine::Wait::Child:
            return false;
    }
    return false;
}
}

TickResult TickRoutine(Routine::Handle handle, Routine::Wait phase, double gameTime,
                       double realTime) {
    if (handle.done()) return TickResult::Finished;
    auto& p = handle.promise();
    if (p.wait == Routine::Wait::Child) {
        TickResult child = TickRoutine(p.child, phase, gameTime, realTime);
        // A child that is waiting or was merely resumed keeps the parent suspended; once it
        // finishes, the parent goes on in this same call.
        if (child != TickResult::Finished) return child;
        DestroyRoutineFrame(p.child);
        p.child = {};
        p.wait = Routine::Wait::None;
    } else if (!Due(p, phase, gameTime, realTime)) {
        return TickResult::Waiting;
    }
    // Cleared before resuming, because the routine's next co_await fills these in during resume()
    // and clearing afterwards would erase the new wait.
    p.wait = Routine::Wait::None;
    p.condition = nullptr;
    handle.resume();
    return handle.done() ? TickResult::Finished : TickResult::Resumed;
}

}
