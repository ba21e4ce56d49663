/*
 * Fetches the ads module from the running engine, adding the desktop one when absent.
 */
#include "platform/services/PloverAdsSdk.h"

#include "platform/services/DesktopPloverAdsSdk.h"
#include "platform/services/ServiceModule.h"

namespace engine {

PloverAdsSdk* PloverAdsSdk::Get() {
    return ServiceModule<PloverAdsSdk, DesktopPloverAdsSdk>();
}

}
