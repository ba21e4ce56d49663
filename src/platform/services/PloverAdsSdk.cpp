#include "platform/services/PloverAdsSdk.h"

#include <memory>

#include "platform/data/Engine.h"
#include "platform/services/DesktopPloverAdsSdk.h"

namespace engine {

PloverAdsSdk* PloverAdsSdk::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* sdk = engine->GetModule<PloverAdsSdk>()) return sdk;
    return engine->AddModule<PloverAdsSdk>(std::make_unique<DesktopPloverAdsSdk>());
}

}
