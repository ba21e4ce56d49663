/*
 * Binds the ads interface to its desktop implementation through the engine's module lookup.
 */
#include "platform/services/HeronAdsSdk.h"

#include "platform/services/DesktopHeronAdsSdk.h"
#include "platform/services/ServiceModule.h"

namespace engine {

HeronAdsSdk* HeronAdsSdk::Get() {
    return ServiceModule<HeronAdsSdk, DesktopHeronAdsSdk>();
}

}
