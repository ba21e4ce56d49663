#include "app/GameComponents.h"

#include <mutex>

#include "analytics/AnalyticsComponents.h"
#include "app/DemoControls.h"
#include "app/DemoMover.h"
#include "camera/CameraComponents.h"
#include "control/ControlComponents.h"
#include "platform/ui/UIMethodRegistry.h"
#include "race/RaceComponents.h"
#include "race/RegisterComponent.h"
#include "race_ui/RaceUIComponents.h"
#include "vehicle/VehicleComponents.h"

namespace leanline {

void RegisterGameComponents() {
    static std::once_flag registered;
    std::call_once(registered, [] {
        // Each subsystem registers its own components, lowest layer first.
        RegisterRaceComponents();
        RegisterVehicleComponents();
        RegisterControlComponents();
        RegisterCameraComponents();
        RegisterRaceUIComponents();
        RegisterAnalyticsComponents();
        RegisterComponent<DemoMover>();
        RegisterComponent<DemoControls>();
        engine::ui::UIMethodRegistry::Register<DemoControls>(DemoControls::kTypeName, "PlaySound",
                                                             &DemoControls::PlaySound);
    });
}

}
