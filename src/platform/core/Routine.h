#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

// A timed routine: a C++20 coroutine that a behaviour starts with
// StartCoroutine and that resumes between frames when what it waits for is due.
//
//   Routine RaceManager::Countdown(float delay) {
//       co_await WaitForSeconds(delay);
//       ...
//   }
//
// A routine may co_await another Routine (it runs to completion first) or the
// Coroutine handle of one already started.
class Routine {
public:
    enum class Wait { None, Frame, GameSeconds, RealSeconds, FixedStep, Condition, Child };

    struct promise_type {
        Wait wait = Wait::None;
        double resumeAt = 0.0;            // game or real time in seconds, by `wait`
        std::function<bool()> condition;  // true when the routine may go on
        std::coroutine_handle<promise_type> child;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    bool done() const { return !handle_ || handle_.done(); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it in place until it finishes.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child; }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> parent);
        void await_resume() const noexcept {}
    };
    ChildAwaiter operator co_await() && { return ChildAwaiter{release()}; }

private:
    Handle handle_;
};

enum class TickResult { Waiting, Resumed, Finished };
// Resumes a suspended routine (and its innermost child first) if what it waits
// for is due.
TickResult TickRoutine(Routine::Handle handle, Routine::Wait phase, double gameTime,
                       double realTime);
// Destroys a routine frame together with any child it is waiting on.
void DestroyRoutineFrame(Routine::Handle handle);

namespace detail {
struct WaitAwaiter {
    WaitAwaiter(Routine::Wait w, double s = 0.0, std::function<bool()> c = nullptr)
        : wait(w), seconds(s), condition(std::move(c)) {}
    Routine::Wait wait;
    double seconds;
    std::function<bool()> condition;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h);
    void await_resume() const noexcept {}
};
}

template <class P>
bool Routine::ChildAwaiter::await_suspend(std::coroutine_handle<P> parent) {
    child.resume();
    if (child.done()) {
        DestroyRoutineFrame(child);
        return false;
    }
    parent.promise().wait = Wait::Child;
    parent.promise().child = child;
    return true;
}

// Waits until the next frame's routine pass.
inline detail::WaitAwaiter NextFrame() {
    return detail::WaitAwaiter(Routine::Wait::Frame);
}
// Waits for `seconds` of game time (halted while the time scale is 0).
inline detail::WaitAwaiter WaitForSeconds(float seconds) {
    return detail::WaitAwaiter(Routine::Wait::GameSeconds, seconds);
}
// Waits for `seconds` of unscaled time (goes on while the game is paused).
inline detail::WaitAwaiter WaitForSecondsRealtime(float seconds) {
    return detail::WaitAwaiter(Routine::Wait::RealSeconds, seconds);
}
// Waits for the next physics step (resumes after FixedUpdate).
inline detail::WaitAwaiter WaitForFixedUpdate() {
    return detail::WaitAwaiter(Routine::Wait::FixedStep);
}
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
    return detail::WaitAwaiter(Routine::Wait::Condition, 0.0, std::move(condition));
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
    return detail::WaitAwaiter(Routine::Wait::Condition, 0.0,
                               [c = std::move(condition)] { return !c(); });
}

// Names a started routine so that it can be stopped or awaited.
struct Coroutine {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(Coroutine, Coroutine) = default;
};

}
