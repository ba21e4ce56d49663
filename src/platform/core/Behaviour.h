#pragma once

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace engine {

class Collider;
struct Collision;

// Base of the game's components: the per-frame hooks, the physics contact hooks
// and timed routines.
class Behaviour : public Component {
public:
    Behaviour() = default;
    Behaviour(const Behaviour& other) : Component(other) {}
    ~Behaviour() override;
    Behaviour* AsBehaviour() final { return this; }

    // Once, before the first Update or FixedUpdate after the component is
    // first active and enabled.
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}

    // Contacts, delivered to both objects and to the body owning a child collider.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // Before a renderer of this object is drawn by each camera.
    virtual void OnWillRenderObject() {}

    // Runs the routine at once up to its first wait. Refused (and logged) on an
    // inactive object, as a routine there would never resume.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(Coroutine routine);
    void StopAllCoroutines();
    bool IsRunning(Coroutine routine) const;
    // Awaitable: waits until a started routine has finished.
    detail::WaitAwaiter WaitFor(Coroutine routine) const;

    // Calls `action` after `delaySeconds` of game time, as a routine of this
    // behaviour (so it is cancelled with the behaviour's other routines).
    void Invoke(std::function<void()> action, float delaySeconds);

private:
    friend class World;
    bool started_ = false;
    bool queuedForStart_ = false;
};

}
