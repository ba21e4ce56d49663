/*
 * Default bodies for the operations an ad network may lack: they log an error and return, so
 * calling one has no other effect.
 */
#include "ads/AdNetworkBase.h"

#include "platform/core/Debug.h"

namespace TarnwickStudio {

void AdNetworkBase::ShowBanner() {
    NotImplemented("ShowBanner");
}
void AdNetworkBase::ShowBanner(BannerAdSize, BannerAdPosition) {
    NotImplemented("ShowBanner");
}
void AdNetworkBase::HideBanner() {
    NotImplemented("HideBanner");
}
void AdNetworkBase::DestroyBanner() {
    NotImplemented("DestroyBanner");
}
void AdNetworkBase::LoadInterstitial() {
    NotImplemented("LoadInterstitial");
}
void AdNetworkBase::LoadRewardedVideo() {
    NotImplemented("LoadRewardedVideo");
}

void AdNetworkBase::RecordImpression() {
    engine::Debug::Log("Recording ad impression for " + qualifiedName());
}

// The virtual qualifiedName supplies the adapter, giving for example
// "TarnwickStudio.PloverAdsController.HideBanner: not implemented".
void AdNetworkBase::NotImplemented(const char* operation) const {
    engine::Debug::LogError(qualifiedName() + "." + operation + ": not implemented");
}

}
