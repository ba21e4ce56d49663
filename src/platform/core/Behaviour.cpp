/*
 * Hands a behaviour's timed routines to the current World, passing the behaviour itself so that
 * its routines can be stopped together. No routine state is kept here: without a current world,
 * starting returns an empty handle, stopping does nothing and a routine counts as not running.
 */
#include "platform/core/Behaviour.h"

#include "platform/core/Debug.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace engine {

Behaviour::~Behaviour() = default;

Coroutine Behaviour::StartCoroutine(Routine routine) {
    World* world = World::current();
    if (!world || !gameObject() || !gameObject()->activeInHierarchy()) {
        Debug::LogWarning("Coroutine couldn't be started because the game object '" +
                          (gameObject() ? gameObject()->name : std::string("?")) +
                          "' is inactive!");
        return {};
    }
    return world->StartRoutine(*this, std::move(routine));
}

void Behaviour::StopCoroutine(Coroutine routine) {
    if (World* world = World::current(); world && routine) world->StopRoutine(routine);
}

void Behaviour::StopAllCoroutines() {
    if (World* world = World::current()) world->StopRoutines(*this);
}

bool Behaviour::IsRunning(Coroutine routine) const {
    World* world = World::current();
    return world && routine && world->IsRoutineRunning(routine);
}

detail::WaitAwaiter Behaviour::WaitFor(Coroutine routine) const {
    // The condition holds a copy of the handle and not `this`, so testing it never touches the
    // behaviour. A missing world ends the wait.
    return WaitUntil([routine] {
        World* world = World::current();
        return !world || !world->IsRoutineRunning(routine);
    });
}

namespace {
// Taken by value so the coroutine frame holds its own action after Invoke has returned.
Routine DelayedCall(std::function<void()> action, float delaySeconds) {
    co_await WaitForSeconds(delaySeconds);
    action();
}
}

void Behaviour::Invoke(std::function<void()> action, float delaySeconds) {
    // If the start is refused, the action never runs.
    StartCoroutine(DelayedCall(std::move(action), delaySeconds));
}

}
