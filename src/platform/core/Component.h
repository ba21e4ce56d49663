#pragma once

#include <string>
#include <vector>

#include "platform/core/Object.h"

namespace engine {

class Behaviour;
class GameObject;
class Transform;
struct ComponentType;

// Something attached to a game object. Plain components (colliders, renderers,
// sources) use the activation hooks to join and leave their subsystem;
// behaviours add the per-frame hooks on top.
class Component : public Object {
public:
    Component() = default;
    // A copy belongs to no object until it is attached.
    Component(const Component& other);
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, on an object that is active in the hierarchy, and awake.
    bool isActiveAndEnabled() const;

    // The registered type of this component (name, fields), or null for a type
    // that was never registered.
    const ComponentType* componentType() const;
    // This component as a behaviour, or null: asked for every contact and
    // every activation, where a cast would compare type names.
    virtual Behaviour* AsBehaviour() { return nullptr; }

    // Lifecycle hooks. Awake runs once when the object is first active; OnEnable
    // and OnDisable bracket every period of being active and enabled; OnDestroy
    // runs once for a component that woke.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

private:
    friend class GameObject;
    friend class World;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    // Lifecycle state kept by the world.
    bool awoken_ = false;
    bool live_ = false;  // between OnEnable and OnDisable
    bool destroyPending_ = false;
};

}
