#pragma once

#include <memory>

#include "platform/data/Engine.h"

namespace engine {

// The running engine's module of a service type: the one added as `Service`
// (a test's double), else a new `Desktop` one. Null without an engine.
template <class Service, class Desktop>
Service* ServiceModule() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* service = engine->GetModule<Service>()) return service;
    return engine->AddModule<Service>(std::make_unique<Desktop>());
}

}
