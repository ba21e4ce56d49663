#include "ads/AdsComponents.h"

#include "ads/CrossPrromotionAdHandler.h"
#include "ads/Demo.h"
#include "ads/HeronAdsEventListener.h"
#include "ads/TarnwickAds.h"
#include "platform/data/ComponentRegistry.h"
#include "platform/ui/UIMethodRegistry.h"

namespace leanline {

void RegisterAdsComponents() {
    using engine::ComponentRegistry;
    using engine::ui::UIMethodRegistry;
    using namespace TarnwickStudio;
    ComponentRegistry::Register<TarnwickAds>("TarnwickAds");
    ComponentRegistry::Register<CrossPrromotionAdHandler>("CrossPrromotionAdHandler");
    ComponentRegistry::Register<Demo>("Demo");
    ComponentRegistry::Register<HeronAdsEventListener>("HeronAdsEventListener");
    UIMethodRegistry::Register<Demo>("Demo", "ShowBanner", &Demo::ShowBanner);
    UIMethodRegistry::Register<Demo>("Demo", "HideBanner", &Demo::HideBanner);
    UIMethodRegistry::Register<Demo>("Demo", "DestroyBanner", &Demo::DestroyBanner);
    UIMethodRegistry::Register<Demo>("Demo", "ShowInterstitial", &Demo::ShowInterstitial);
    UIMethodRegistry::Register<Demo>("Demo", "ShowRewarded", &Demo::ShowRewarded);
}

}
