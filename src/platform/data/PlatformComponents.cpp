#include "platform/audio/AudioSystem.h"
#include "platform/core/Transform.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UIComponents.h"

namespace engine {

// Each platform module adds its components here as it grows.
void RegisterPlatformComponents() {
    ComponentRegistry::Register<Transform>("Transform");
    RegisterPhysicsComponents();
    RegisterRenderComponents();
    RegisterAudioComponents();
    ui::RegisterUIComponents();
}

}
