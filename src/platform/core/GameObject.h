#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace engine {

class Transform;
class Scene;

// A named node of a scene: tag, layer, active flag, one Transform and an ordered
// list of components. Created through the world (CreateGameObject, Instantiate,
// scene loading), which owns it.
class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";

    GameObject(const GameObject&) = delete;
    ~GameObject() override;

    // Creates an active object in the active scene, or under `parent`.
    static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);

    Transform* transform() const { return transform_; }
    int layer() const { return layer_; }
    void SetLayer(int layer);
    // Sets the layer of this object and all its descendants.
    void SetLayerRecursively(int layer);
    bool CompareTag(std::string_view value) const { return tag == value; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool value);

    // The scene this object belongs to (an id; the persistent scene for objects
    // kept with DontDestroyOnLoad).
    int sceneId() const { return sceneId_; }
    bool isTemplate() const { return isTemplate_; }
    // In the world and taking part in the lifecycle: not a template, not half
    // built by a loader, not about to be destroyed.
    bool isLive() const { return !isTemplate_ && !dormant_ && !destroyPending_; }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        Attach(std::move(owned));
        return raw;
    }
    // Adds a registered component by type name; null for an unknown name.
    Component* AddComponent(std::string_view typeName);

    // The first component in list order that is a T (the type itself, a derived
    // type or an interface it implements), not counting ones about to be
    // destroyed; null when there is none. The answer per type is remembered until
    // a component is added or destroyed, so repeated lookups skip the scan.
    template <class T>
    T* GetComponent() const {
        const void* key = TypeKey<T>();
        for (const CachedLookup& lookup : lookups_)
            if (lookup.type == key) return static_cast<T*>(lookup.component);
        T* found = nullptr;
        for (auto& c : components_) {
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) {
                found = t;
                break;
            }
        }
        lookups_.push_back({key, const_cast<std::remove_cv_t<T>*>(found)});
        return found;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending_) out.push_back(t);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        GetComponents(out);
        return out;
    }
    // Depth first, this object included; inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found != nullptr;
        });
        return found;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        VisitHierarchy(includeInactive, [&](const GameObject& go) {
            go.GetComponents(out);
            return false;
        });
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    // This object first, then its parents.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go; go = go->parent())
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }

    GameObject* parent() const;
    GameObject* root() const;
    // Path from the scene root, "Track/Circuit/Waypoint 1".
    std::string path() const;

    // First active object with this name, or a path "A/B/C" from a root.
    static GameObject* Find(std::string_view nameOrPath);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class World;
    explicit GameObject(std::string name);

    void Attach(std::unique_ptr<Component> component);
    // Forgets the remembered lookups; called whenever components_ or a
    // component's destroy mark changes. Also moves the count that the world's
    // scene-wide lookups by type compare with.
    void ComponentsChanged() const {
        lookups_.clear();
        ++componentsVersion_;
    }
    // One address per type, the key of the remembered lookups (a writable
    // variable, so no linker folds two types' keys into one).
    template <class T>
    static const void* TypeKey() {
        static char key;
        return &key;
    }
    // Visits this object and its descendants depth first; stops when `visit`
    // returns true.
    template <class F>
    bool VisitHierarchy(bool includeInactive, F&& visit) const;

    Transform* transform_ = nullptr;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool isTemplate_ = false;
    bool dormant_ = false;
    bool destroyPending_ = false;
    int sceneId_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
    // GetComponent<T>() answers by type key (a null component when none matched).
    struct CachedLookup {
        const void* type;
        void* component;
    };
    mutable std::vector<CachedLookup> lookups_;
    // Counts changes to any object's components, in every world (objects are
    // made and changed on the main thread only).
    static inline std::uint64_t componentsVersion_ = 1;
};

}

#include "platform/core/Transform.h"

namespace engine {

template <class F>
bool GameObject::VisitHierarchy(bool includeInactive, F&& visit) const {
    if (!includeInactive && !activeInHierarchy_ && !isTemplate_) return false;
    if (visit(*this)) return true;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (transform_->GetChild(i)->gameObject()->VisitHierarchy(includeInactive, visit))
            return true;
    return false;
}

template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
template <class T>
std::vector<T*> Component::GetComponents() const {
    return gameObject_->GetComponents<T>();
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}

}
