/*
 * Makes the replay classes known to the component registry and the interface's method registry,
 * and installs the factory through which the race adds a ghost recorder to a racer without
 * including GhostVehicle itself. It has to run before a scene or an interface event looks up one
 * of these names.
 */
#include "replay/ReplayComponents.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/ui/UIMethodRegistry.h"
#include "race/RacerGhostSeam.h"
#include "race/RegisterComponent.h"
#include "replay/GhostVehicle.h"
#include "replay/ReplayControls.h"
#include "replay/ReplayManager.h"

namespace leanline {

void RegisterReplayComponents() {
    RegisterComponent<ReplayManager>();
    RegisterComponent<GhostVehicle>();
    RegisterComponent<ReplayControls>();
    RacerGhostSeam::maker = [](engine::GameObject& racer) { racer.AddComponent<GhostVehicle>(); };
    using engine::ui::UIMethodRegistry;
    for (auto [name, method] : {std::pair{"ViewReplay", &ReplayControls::ViewReplay},
                                {"PlayPause", &ReplayControls::PlayPause},
                                {"Restart", &ReplayControls::Restart},
                                {"Rewind", &ReplayControls::Rewind},
                                {"Slow", &ReplayControls::Slow},
                                {"SwitchCamera", &ReplayControls::SwitchCamera},
                                {"SaveReplay", &ReplayControls::SaveReplay},
                                {"ExitReplay", &ReplayControls::ExitReplay}})
        UIMethodRegistry::Register<ReplayControls>(ReplayControls::kTypeName, name, method);
    // Registered apart from the list above because it takes an int: its member pointer has another
    // type, and the pairs in the list must share one.
    UIMethodRegistry::Register<ReplayControls>(ReplayControls::kTypeName, "Fast",
                                               &ReplayControls::Fast);
}

}
