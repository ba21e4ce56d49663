/*
 * Looks up the running engine's ads module and turns a show error into its upper-case name; both
 * are static, so callers need no instance first.
 */
#include "platform/services/KestrelAdsSdk.h"

#include "platform/services/DesktopKestrelAdsSdk.h"
#include "platform/services/ServiceModule.h"

namespace engine {

KestrelAdsSdk* KestrelAdsSdk::Get() {
    return ServiceModule<KestrelAdsSdk, DesktopKestrelAdsSdk>();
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
    // Reached only by a value outside the enumerators, such as one cast from an integer, since
    // each of them returns above.
    return "UNKNOWN";
}

}
