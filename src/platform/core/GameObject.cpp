/*
 * Builds up and tears down a scene node's component list, and answers questions about its place in
 * the hierarchy and its tag. Each change made to the list here also drops the cached lookups,
 * since those hold raw pointers to the components. Creation, activation and attachment are passed
 * on to the current world; for templates the last two are not, which keeps them out of the
 * lifecycle.
 */
#include "platform/core/GameObject.h"

#include <cassert>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Debug.h"
#include "platform/core/World.h"

namespace engine {

GameObject::GameObject(std::string objectName) : name(std::move(objectName)) {}

GameObject::~GameObject() {
    // Components go first, in reverse order, the Transform last; a destructor that
    // looks up a sibling must not be handed one already gone.
    while (!components_.empty()) {
        components_.pop_back();
        // Clears cached pointers to the component just freed before the next destructor can look
        // up a sibling.
        ComponentsChanged();
    }
}

GameObject* GameObject::Create(std::string objectName, GameObject* parent) {
    World* world = World::current();
    assert(world && "game objects need a running world");
    return world->CreateGameObject(std::move(objectName), parent);
}

void GameObject::SetLayer(int value) {
    if (value < 0 || value > 31) {
        Debug::LogError("Layer " + std::to_string(value) + " is out of range 0..31 on " + path());
        return;
    }
    layer_ = value;
}

void GameObject::SetLayerRecursively(int value) {
    SetLayer(value);
    for (Transform* child : transform_->children())
        child->gameObject()->SetLayerRecursively(value);
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    // The world hears only of real changes, after the flag is stored; a template just keeps the
    // flag.
    if (World* world = World::current(); world && !isTemplate_) world->OnActiveChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner and the list entry must be in place before the world is told, and the cache
    // cleared too: a remembered null for this type would otherwise hide the new component.
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    ComponentsChanged();
    if (World* world = World::current(); world && !isTemplate_)
        world->OnComponentAttached(*this, *raw);
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type || !type->create) return nullptr;
    std::unique_ptr<Component> c = type->create();
    Component* raw = c.get();
    Attach(std::move(c));
    return raw;
}

GameObject* GameObject::parent() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

GameObject* GameObject::root() const {
    return transform_->root()->gameObject();
}

std::string GameObject::path() const {
    std::string out = name;
    // Prepends one ancestor per pass: "Waypoint 1", then "Circuit/Waypoint 1", then
    // "Track/Circuit/Waypoint 1".
    for (GameObject* p = parent(); p; p = p->parent())
        out = p->name + "/" + out;
    return out;
}

GameObject* GameObject::Find(std::string_view nameOrPath) {
    World* world = World::current();
    return world ? world->FindGameObject(nameOrPath) : nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view value) {
    World* world = World::current();
    if (!world) return nullptr;
    // Null entries are passed over; among several matches the first in the world's list order
    // wins.
    for (GameObject* go : world->objects())
        if (go && go->isLive() && go->activeInHierarchy_ && go->tag == value) return go;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view value) {
    std::vector<GameObject*> out;
    World* world = World::current();
    if (!world) return out;
    for (GameObject* go : world->objects())
        if (go && go->isLive() && go->activeInHierarchy_ && go->tag == value) out.push_back(go);
    return out;
}

}
