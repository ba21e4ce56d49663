#pragma once

#include <memory>

#include "platform/data/Engine.h"

namespace engine::test {

// Adds a test double as the engine's module of the service type `Base`, so
// that `Base::Get()` returns it instead of the desktop service.
template <class Base, class T>
T* InstallService(Engine& engine) {
    auto owned = std::make_unique<T>();
    T* raw = owned.get();
    engine.AddModule<Base>(std::move(owned));
    return raw;
}

}
