/*
 * Registers the game's component types and connects the start-up screens' two ad hooks to the ad
 * layer. All of it runs under one once_flag, so a repeated or concurrent call registers nothing
 * twice and returns only after the first has finished. The hooks look up the ad object when they
 * fire, so it need not exist at registration.
 */
#include "app/GameComponents.h"

#include <mutex>

#include "ads/AdsComponents.h"
#include "ads/TarnwickAds.h"
#include "analytics/AnalyticsComponents.h"
#include "app/DemoControls.h"
#include "app/DemoMover.h"
#include "camera/CameraComponents.h"
#include "career/CareerComponents.h"
#include "career/StartupAds.h"
#include "control/ControlComponents.h"
#include "effects/EffectsComponents.h"
#include "platform/ui/UIMethodRegistry.h"
#include "race/RaceComponents.h"
#include "race/RegisterComponent.h"
#include "race_ui/RaceUIComponents.h"
#include "replay/ReplayComponents.h"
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
        RegisterReplayComponents();
        RegisterCareerComponents();
        RegisterAdsComponents();
        RegisterAnalyticsComponents();
        RegisterEffectsComponents();
        // The start-up screens and the ad layer are peers; the app connects them.
        StartupAds::showBanner = [](int sceneIndex) {
            // While Instance is null the request is dropped and the caller gets no sign of it.
            if (auto* ads = TarnwickStudio::TarnwickAds::Instance) ads->ShowBanner(sceneIndex);
        };
        StartupAds::showInterstitial = [](int sceneIndex) {
            if (auto* ads = TarnwickStudio::TarnwickAds::Instance)
                ads->ShowInterstitial(sceneIndex);
        };
        RegisterComponent<DemoMover>();
        RegisterComponent<DemoControls>();
        // The demo's button method is registered under two strings, the component's type name and
        // "PlaySound".
        engine::ui::UIMethodRegistry::Register<DemoControls>(DemoControls::kTypeName, "PlaySound",
                                                             &DemoControls::PlaySound);
    });
}

}
