#include "platform/services/KestrelAdsSdk.h"

#include <memory>

#include "platform/data/Engine.h"
#include "platform/services/DesktopKestrelAdsSdk.h"

namespace engine {

KestrelAdsSdk* KestrelAdsSdk::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* sdk = engine->GetModule<KestrelAdsSdk>()) return sdk;
    return engine->AddModule<KestrelAdsSdk>(std::make_unique<DesktopKestrelAdsSdk>());
}

const char* KestrelAdsSdk::ErrorName(KestrelShowError error) {
    switch (error) {
        case KestrelShowError::NotInitialized:
            return "NOT_INITIALIZED";
        case KestrelShowError::NotReady:
            return "NOT_READY";
        case KestrelShowError::VideoPlayerError:
            return "VIDEO_PLAYER_ERROR";
        case KestrelShowError::NoConnection:
            return "NO_CONNECTION";
        case KestrelShowError::AlreadyShowing:
            return "ALREADY_SHOWING";
        case KestrelShowError::InternalError:
            return "INTERNAL_ERROR";
    }
    return "UNKNOWN";
}

}
