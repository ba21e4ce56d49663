/*
 * Simulates an ad network with timed loads and on-screen panels, and reports progress as event
 * texts. A load sets a loading flag and queues a delayed call that settles the ready flag; a show
 * uses up the ready flag and hands the panel to the presenter. Load results and events wait in
 * calls_ until EndFrame runs it, so nothing moves on unless EndFrame is called regularly.
 */
#include "platform/services/DesktopHeronAdsSdk.h"

#include <utility>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/services/DesktopAdSettings.h"

namespace engine {

namespace {
double Now() {
    return Time::realtimeSinceStartup();
}
}

void DesktopHeronAdsSdk::Send(std::string message) {
    // The receiver is looked up when the queued call runs, so a name set after posting still
    // counts, and an event that finds no object or component is dropped.
    calls_.Post([this, message = std::move(message)] {
        GameObject* go = receiver_.empty() ? nullptr : GameObject::Find(receiver_);
        if (auto* receiver = go ? go->GetComponent<HeronEventReceiver>() : nullptr)
            receiver->OnHeronEvent(message);
    });
}

void DesktopHeronAdsSdk::LoadLater(bool& loading, bool& ready, const char* loaded,
                                   const char* failed) {
    if (loading || ready) return;
    const DesktopAdSettings& settings = DesktopAdSettings::current();
    // The outcome is fixed at request time: initialising or setting the key during the wait does
    // not rescue this load. With failureChance 0.25, a draw of 0.1 fails and 0.6 loads.
    bool fails = !initialized_ || key_.empty() ||
                 std::uniform_real_distribution<float>(0, 1)(random_) < settings.failureChance;
    loading = true;
    // The flags are captured by reference, so callers must pass members of this object, not
    // locals.
    calls_.After(Now(), settings.loadSeconds, [this, &loading, &ready, fails, loaded, failed] {
        loading = false;
        ready = !fails;
        Send(fails ? failed : loaded);
    });
}

void DesktopHeronAdsSdk::PreloadInterstitial() {
    LoadLater(interstitialLoading_, interstitialReady_, "LOADEDINTER", "LOADINTERFAILED");
}

void DesktopHeronAdsSdk::ShowInterstitial() {
    if (!interstitialReady_ || presenter_.panelShown()) return;
    interstitialReady_ = false;
    Send("SHOWINTER");
    presenter_.ShowInterstitial("Heron test interstitial", [this] { Send("HIDDENINTER"); });
}

void DesktopHeronAdsSdk::LoadRewardedVideo() {
    LoadLater(rewardedLoading_, rewardedReady_, "LOADEDREWARDED", "LOADREWARDEDFAILED");
}

void DesktopHeronAdsSdk::ShowRewardedVideo() {
    // A refused rewarded show is answered with an event, while ShowInterstitial returns silently.
    if (!rewardedReady_ || presenter_.panelShown()) {
        Send("SHOWREWARDEDFAILED");
        return;
    }
    rewardedReady_ = false;
    Send("SHOWREWARDED");
    presenter_.ShowRewarded(
        "Heron test rewarded video", DesktopAdSettings::current().rewardedSeconds,
        [this] { Send("REWARDAPPROVED"); }, [this](bool) { Send("HIDDENREWARDED"); });
}

void DesktopHeronAdsSdk::ShowBanner(float x, float y) {
    AdScreenAnchor anchor = AdScreenAnchor::Top;
    // The arguments are codes compared exactly, not coordinates. Any y but kBottom means top and
    // any x but kLeft or kRight means centre, so (kLeft, kBottom) gives BottomLeft.
    bool bottom = y == kBottom;
    if (x == kLeft)
        anchor = bottom ? AdScreenAnchor::BottomLeft : AdScreenAnchor::TopLeft;
    else if (x == kRight)
        anchor = bottom ? AdScreenAnchor::BottomRight : AdScreenAnchor::TopRight;
    else
        anchor = bottom ? AdScreenAnchor::Bottom : AdScreenAnchor::Top;
    presenter_.ShowBanner(320, 50, anchor, "Heron test banner");
}

void DesktopHeronAdsSdk::HideBanner() {
    presenter_.SetBannerVisible(false);
}

void DesktopHeronAdsSdk::EndFrame() {
    calls_.Run(Now());
    presenter_.Update(Now());
}

}
