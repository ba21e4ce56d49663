#include "platform/core/Transform.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/render/RenderComponents.h"

namespace engine {

// Each platform module adds its components here as it grows.
void RegisterPlatformComponents() {
    ComponentRegistry::Register<Transform>("Transform");
    RegisterRenderComponents();
}

}
