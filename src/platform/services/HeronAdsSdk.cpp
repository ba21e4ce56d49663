#include "platform/services/HeronAdsSdk.h"

#include <memory>

#include "platform/data/Engine.h"
#include "platform/services/DesktopHeronAdsSdk.h"

namespace engine {

HeronAdsSdk* HeronAdsSdk::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* sdk = engine->GetModule<HeronAdsSdk>()) return sdk;
    return engine->AddModule<HeronAdsSdk>(std::make_unique<DesktopHeronAdsSdk>());
}

}
