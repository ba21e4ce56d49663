#pragma once

#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/World.h"

namespace leanline {

// Base of components that exist once and outlive scene changes (the ad layer).
// The first one to wake is kept and survives scene loads; any later one (a copy
// placed in a scene loaded later, or the same scene loaded again) destroys its
// own object when it wakes.
template <class T>
class PersistentSingleton : public engine::Behaviour {
public:
    // The registered instance; else the first one in the loaded scenes; else a
    // new object holding a fresh T.
    static T* Instance() {
        if (T* registered = instance_.get()) return registered;
        engine::World* world = engine::World::current();
        if (!world) return nullptr;
        if (T* found = world->FindObjectOfType<T>(true)) {
            instance_ = found;
            return found;
        }
        const char* name = "Singleton";
        if constexpr (requires { T::kObjectName; }) name = T::kObjectName;
        engine::GameObject* go = world->CreateGameObject(name);
        T* created = go->AddComponent<T>();
        // A fresh object wakes at once and registers itself; this covers an
        // object made inactive by its own Awake.
        if (!instance_) instance_ = created;
        return created;
    }
    static bool HasInstance() { return instance_.get() != nullptr; }

    void Awake() override {
        T* self = static_cast<T*>(this);
        if (!instance_) {
            instance_ = self;
            if (auto* world = engine::World::current()) world->DontDestroyOnLoad(*gameObject());
        } else if (instance_.get() != self) {
            engine::Object::Destroy(gameObject());
        }
    }

private:
    static inline engine::Ref<T> instance_;
};

}
