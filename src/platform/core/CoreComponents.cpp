/*
 * Makes the Transform component known to the registry under that name.
 */
#include "platform/core/CoreComponents.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Transform.h"

namespace engine {

void RegisterCoreComponents() {
    ComponentRegistry::Register<Transform>("Transform");
}

}
