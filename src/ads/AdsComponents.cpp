/*
 * Makes the ad layer's components known to the engine, then binds the demo screen's methods to the
 * names by which they are called.
 */
#include "ads/AdsComponents.h"

#include "ads/CrossPrromotionAdHandler.h"
#include "ads/Demo.h"
#include "ads/HeronAdsEventListener.h"
#include "ads/TarnwickAds.h"
#include "platform/ui/UIMethodRegistry.h"
#include "race/RegisterComponent.h"

namespace leanline {

void RegisterAdsComponents() {
    using engine::ui::UIMethodRegistry;
    using namespace TarnwickStudio;
    RegisterComponent<TarnwickAds>();
    RegisterComponent<CrossPrromotionAdHandler>();
    RegisterComponent<Demo>();
    RegisterComponent<HeronAdsEventListener>();
    // Type name and method name together form the text key, so renaming the C++ method alone
    // leaves the key unchanged.
    UIMethodRegistry::Register<Demo>(Demo::kTypeName, "ShowBanner", &Demo::ShowBanner);
    UIMethodRegistry::Register<Demo>(Demo::kTypeName, "HideBanner", &Demo::HideBanner);
    UIMethodRegistry::Register<Demo>(Demo::kTypeName, "DestroyBanner", &Demo::DestroyBanner);
    UIMethodRegistry::Register<Demo>(Demo::kTypeName, "ShowInterstitial", &Demo::ShowInterstitial);
    UIMethodRegistry::Register<Demo>(Demo::kTypeName, "ShowRewarded", &Demo::ShowRewarded);
}

}
