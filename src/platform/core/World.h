#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace engine {

class Behaviour;

// Every live game object, in creation order, with the lifecycle rules: who is
// awake, enabled and started, deferred destruction, and the timed routines.
// Scenes are ids on the objects: loading a scene destroys the objects of the
// old one; objects kept with DontDestroyOnLoad move to the persistent scene.
class World {
public:
    static constexpr int kTemplateScene = 0;    // object templates: never live
    static constexpr int kPersistentScene = 1;  // DontDestroyOnLoad

    World();
    ~World();
    World(const World&) = delete;
    static World* current();

    // Creates an object in `sceneId` (the active scene when < 0), under `parent`
    // if given, and wakes it if it is active in the hierarchy.
    GameObject* CreateGameObject(std::string name, GameObject* parent = nullptr, int sceneId = -1);
    // Creates an object that takes no part in the lifecycle until Activate:
    // used while a scene or template file is being built.
    GameObject* CreateDormant(std::string name, GameObject* parent, int sceneId);
    // Wakes a dormant tree built by a loader.
    void Activate(GameObject& root);

    // Copies a tree, remapping references into it; named "<name>(Clone)".
    GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
    GameObject* Instantiate(const GameObject& original, const Vector3& position,
                            const Quaternion& rotation, Transform* parent = nullptr);

    // Copies a tree like Instantiate but leaves it dormant, in `sceneId`: scene
    // files use it to place templates.
    GameObject* CloneDormant(const GameObject& original, GameObject* parent, int sceneId);

    void Destroy(Object* object, float delaySeconds);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject& object);
    // Destroys every object of a scene (end of a scene's life).
    void DestroyScene(int sceneId);

    int activeSceneId() const { return activeSceneId_; }
    void SetActiveSceneId(int id) { activeSceneId_ = id; }
    int NewSceneId() { return nextSceneId_++; }

    // Lookups over live objects (templates excluded).
    const std::vector<GameObject*>& objects() const { return objects_; }
    GameObject* FindGameObject(std::string_view nameOrPath) const;
    // Scene-wide lookups by type answer from a list per type of every
    // component that is one, kept until any object's components change, so a
    // lookup costs the matches, not a scan of the scene.
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const TypedEntry& e : OfType<T>())
            if (Counts(*e.component, includeInactive)) out.push_back(static_cast<T*>(e.typed));
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const TypedEntry& e : OfType<T>())
            if (Counts(*e.component, includeInactive)) return static_cast<T*>(e.typed);
        return nullptr;
    }
    std::vector<GameObject*> RootObjects(int sceneId) const;
    int RootIndexOf(const GameObject& object) const;

    // Frame phases, called by the engine in this order.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void RunRoutines(Routine::Wait phase);
    void EndFrame();

    // Routines of behaviours.
    Coroutine StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(Coroutine id);
    void StopRoutines(const Behaviour& owner);
    bool IsRoutineRunning(Coroutine id) const;

    // Hooks from game objects and components.
    void OnActiveChanged(GameObject& object);
    void OnParentChanged(GameObject& object);
    void OnEnabledChanged(Component& component);
    void OnComponentAttached(GameObject& object, Component& component);

    // Behaviours in creation order (null slots are removed at the frame's end).
    const std::vector<Behaviour*>& behaviours() const { return behaviours_; }

private:
    struct RoutineRecord {
        std::uint64_t id;
        Behaviour* owner;
        Routine::Handle handle;
        int suspendedFrame;
        bool running = false;
        bool stopped = false;
    };
    struct DelayedDestroy {
        std::shared_ptr<ObjectControl> target;
        double time;
    };
    // A component of a looked-up type and the same object as that type.
    struct TypedEntry {
        Component* component;
        void* typed;
    };
    struct TypedList {
        std::uint64_t version = 0;  // GameObject::componentsVersion_ when listed
        std::vector<TypedEntry> entries;
    };

    // Every component of non-template objects that is a T, in object creation
    // then component order; listed again when components changed since.
    template <class T>
    const std::vector<TypedEntry>& OfType() const {
        TypedList& list = typed_[GameObject::TypeKey<T>()];
        if (list.version == GameObject::componentsVersion_) return list.entries;
        list.version = GameObject::componentsVersion_;
        list.entries.clear();
        for (GameObject* go : objects_) {
            if (!go || go->isTemplate_) continue;
            for (auto& c : go->components_)
                if (auto* t = dynamic_cast<T*>(c.get()))
                    list.entries.push_back({c.get(), const_cast<std::remove_cv_t<T>*>(t)});
        }
        return list.entries;
    }
    // Whether a listed component is found now: live, not being destroyed and,
    // unless inactive ones are asked for too, on an active object and enabled.
    static bool Counts(const Component& c, bool includeInactive) {
        const GameObject& go = *c.gameObject_;
        if (!go.isLive() || c.destroyPending_) return false;
        return includeInactive || (go.activeInHierarchy() && c.enabled());
    }

    // Copies a tree as dormant objects with references remapped.
    GameObject* CloneTree(const GameObject& original, Transform* parent, int sceneId = -1);
    GameObject* NewObject(std::string name, GameObject* parent, int sceneId, bool dormant);
    void PropagateActive(GameObject& object, bool parentActive);
    void Wake(Component& component);
    void Disable(Component& component, bool stopRoutines);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void Forget(Component& component);
    void Collect(GameObject& root, std::vector<GameObject*>& out) const;
    void FinishRoutine(RoutineRecord& record);

    std::vector<GameObject*> objects_;  // owned; null slots compacted at frame end
    std::vector<Behaviour*> behaviours_;
    std::vector<Behaviour*> startQueue_;
    // Weak handles: an object destroyed meanwhile by other means is skipped.
    std::vector<std::shared_ptr<ObjectControl>> pendingDestroy_;
    std::vector<DelayedDestroy> delayedDestroy_;
    std::vector<std::unique_ptr<RoutineRecord>> routines_;
    std::uint64_t nextRoutineId_ = 1;
    int activeSceneId_ = 2;
    int nextSceneId_ = 3;
    bool compactObjects_ = false;
    World* previous_ = nullptr;
    mutable std::unordered_map<const void*, TypedList> typed_;  // by GameObject::TypeKey
};

}
