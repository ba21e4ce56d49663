#include "platform/services/StoreReviewSdk.h"

#include <memory>

#include "platform/data/Engine.h"
#include "platform/services/DesktopStoreReviewSdk.h"

namespace engine {

StoreReviewSdk* StoreReviewSdk::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* sdk = engine->GetModule<StoreReviewSdk>()) return sdk;
    return engine->AddModule<StoreReviewSdk>(std::make_unique<DesktopStoreReviewSdk>());
}

}
