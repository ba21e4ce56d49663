/*
 * Calls the registration function of each engine module in a fixed order, behind a process-wide
 * flag.
 */
#include "platform/PlatformComponents.h"

#include <mutex>

#include "platform/animation/AnimationComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/core/CoreComponents.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/ui/UIComponents.h"

namespace engine {

// The one place that knows every module: each module lists its own components.
void RegisterPlatformComponents() {
    static std::once_flag registered;
    // A second thread calling meanwhile waits here until the first has finished. Should a
    // registration throw, the flag stays unset and the next call runs the whole list again.
    std::call_once(registered, [] {
        RegisterCoreComponents();
        RegisterPhysicsComponents();
        RegisterRenderComponents();
        RegisterAudioComponents();
        RegisterAnimationComponents();
        ui::RegisterUIComponents();
    });
}

}
