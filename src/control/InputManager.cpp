/*
 * Publishes the scene's binding table in `instance` for other components to look up. The latest
 * one to wake takes the place.
 */
#include "control/InputManager.h"

#include "platform/core/World.h"

namespace leanline {

engine::Ref<InputManager> InputManager::instance;

void InputManager::Awake() {
    instance = this;
    if (dontDestroyOnLoad)
        if (engine::World* world = engine::World::current())
            world->DontDestroyOnLoad(*gameObject());
}

void InputManager::OnDestroy() {
    // A newer table may have replaced this one already, and its entry must stay.
    if (instance.get() == this) instance.reset();
}

}
