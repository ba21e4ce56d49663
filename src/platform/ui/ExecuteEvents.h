#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"

namespace engine::ui {

// Delivers an event to the components of an object that implement a handler
// interface, or finds the nearest object up the hierarchy that has one.
class ExecuteEvents {
public:
    // Calls `f(handler)` on every active and enabled component of `go` that
    // implements H; true when there was at least one. Safe against handlers
    // that add, remove or destroy components.
    template <class H, class F>
    static bool Execute(GameObject* go, F&& f) {
        if (!go || !go->activeInHierarchy()) return false;
        std::vector<Ref<Component>> targets;
        for (auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) targets.emplace_back(c.get());
        bool any = false;
        for (auto& ref : targets) {
            Component* c = ref.get();
            if (!c || !c->isActiveAndEnabled()) continue;
            f(*dynamic_cast<H*>(c));
            any = true;
        }
        return any;
    }

    template <class H>
    static bool CanHandle(const GameObject* go) {
        if (!go || !go->activeInHierarchy()) return false;
        for (auto& c : go->components())
            if (dynamic_cast<H*>(c.get()) && c->isActiveAndEnabled()) return true;
        return false;
    }

    // `go` or its nearest ancestor that handles H.
    template <class H>
    static GameObject* GetEventHandler(GameObject* go) {
        for (; go; go = go->parent())
            if (CanHandle<H>(go)) return go;
        return nullptr;
    }

    // Executes on the nearest handler up the hierarchy; returns that object.
    template <class H, class F>
    static GameObject* ExecuteHierarchy(GameObject* go, F&& f) {
        GameObject* handler = GetEventHandler<H>(go);
        if (handler) Execute<H>(handler, f);
        return handler;
    }
};

}
