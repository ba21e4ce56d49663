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
    if (wait == Routine::Wait::GameSeconds) p.resumeAt = Time::time() + seconds;
    if (wait == Routine::Wait::RealSeconds) p.resumeAt = Time::unscaledTime() + seconds;
}

namespace {
bool Due(Routine::promise_type& p, Routine::Wait phase, double gameTime, double realTime) {
    switch (p.wait) {
        case Routine::Wait::None:
            return true;
        case Routine::Wait::Frame:
            return phase == Routine::Wait::Frame;
        case Routine::Wait::GameSeconds:
            return phase == Routine::Wait::Frame && gameTime >= p.resumeAt;
        case Routine::Wait::RealSeconds:
            return phase == Routine::Wait::Frame && realTime >= p.resumeAt;
        case Routine::Wait::FixedStep:
            return phase == Routine::Wait::FixedStep;
        case Routine::Wait::Condition:
            return phase == Routine::Wait::Frame && (!p.condition || p.condition());
        case Routine::Wait::Child:
            return false;
    }
    return false;
}
}

bool TickRoutine(Routine::Handle handle, Routine::Wait phase, double gameTime, double realTime) {
    if (handle.done()) return true;
    auto& p = handle.promise();
    if (p.wait == Routine::Wait::Child) {
        if (!TickRoutine(p.child, phase, gameTime, realTime)) return false;
        DestroyRoutineFrame(p.child);
        p.child = {};
        p.wait = Routine::Wait::None;
    } else if (!Due(p, phase, gameTime, realTime)) {
        return false;
    }
    p.wait = Routine::Wait::None;
    p.condition = nullptr;
    handle.resume();
    return handle.done();
}

}
