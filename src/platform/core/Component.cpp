/*
 * Answers a component's questions through its game object and tells the World when the enabled
 * flag changes. While no object is attached, the transform is null, name and tag are empty and
 * CompareTag is false.
 */
#include "platform/core/Component.h"

#include <typeindex>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace engine {

// The owner and the lifecycle flags keep their defaults, so a copy has not yet woken.
Component::Component(const Component& other) : Object(other), enabled_(other.enabled_) {}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string none;
    return gameObject_ ? gameObject_->name : none;
}

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag : none;
}

bool Component::CompareTag(std::string_view value) const {
    return gameObject_ && gameObject_->tag == value;
}

void Component::SetEnabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    // The flag is already changed here, so the world sees the new value.
    if (World* world = World::current(); world && gameObject_) world->OnEnabledChanged(*this);
}

bool Component::isActiveAndEnabled() const {
    return live_;
}

const ComponentType* Component::componentType() const {
    // typeid on the dereferenced object gives its most derived class.
    return ComponentRegistry::Find(std::type_index(typeid(*this)));
}

}
