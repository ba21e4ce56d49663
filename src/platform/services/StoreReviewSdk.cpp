/*
 * Fetches the review service from the running engine's modules, adding the desktop one when
 * absent.
 */
#include "platform/services/StoreReviewSdk.h"

#include "platform/services/DesktopStoreReviewSdk.h"
#include "platform/services/ServiceModule.h"

namespace engine {

StoreReviewSdk* StoreReviewSdk::Get() {
    return ServiceModule<StoreReviewSdk, DesktopStoreReviewSdk>();
}

}
