/*
 * On waking, asks the current world, if any, to keep its object.
 */
#include "career/DontDestroy.h"

#include "platform/core/World.h"

namespace leanline {

void DontDestroy::Awake() {
    if (auto* world = engine::World::current()) world->DontDestroyOnLoad(*gameObject());
}

}
