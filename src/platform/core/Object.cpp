/*
 * Numbers each object and gives it a control block, emptied on destruction; destroy requests go to
 * the current world and do nothing without one.
 */
#include "platform/core/Object.h"

#include "platform/core/World.h"

namespace engine {

namespace {
int g_nextInstanceId = 1;
}

Object::Object() : instanceId_(g_nextInstanceId++), control_(std::make_shared<ObjectControl>()) {
    control_->object = this;
}

// Sharing the source's control block would empty the copy's references when the source died.
Object::Object(const Object&) : Object() {}

Object::~Object() {
    control_->object = nullptr;
}

void Object::Destroy(Object* object, float delaySeconds) {
    if (object && World::current()) World::current()->Destroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object* object) {
    if (object && World::current()) World::current()->DestroyImmediate(object);
}

}
