/*
 * Simulates an ad network whose ads are objects addressed by integer ids. Create makes an entry in
 * ads_, Load settles its state after a delay, and Show puts it on screen through the presenter:
 * banners as one shared strip, the other kinds as full-screen panels. Delayed work keeps the id
 * and looks the ad up again, because Destroy may have removed it meanwhile. EndFrame drives both
 * the queued calls and the presenter.
 */
#include "platform/services/DesktopPloverAdsSdk.h"

#include <utility>

#include "platform/core/Time.h"
#include "platform/services/DesktopAdSettings.h"

namespace engine {

namespace {

double Now() {
    return Time::realtimeSinceStartup();
}

AdScreenAnchor Anchor(PloverAdPosition position) {
    switch (position) {
        case PloverAdPosition::Top:
            return AdScreenAnchor::Top;
        case PloverAdPosition::TopLeft:
            return AdScreenAnchor::TopLeft;
        case PloverAdPosition::TopRight:
            return AdScreenAnchor::TopRight;
        case PloverAdPosition::Bottom:
            return AdScreenAnchor::Bottom;
        case PloverAdPosition::BottomLeft:
            return AdScreenAnchor::BottomLeft;
        case PloverAdPosition::BottomRight:
            return AdScreenAnchor::BottomRight;
    }
    // Reached only by a value outside the enumerators, which is treated as Top.
    return AdScreenAnchor::Top;
}

const char* SizeName(PloverAdSize size) {
    switch (size) {
        case PloverAdSize::Banner:
            return "banner 320x50";
        case PloverAdSize::MediumRectangle:
            return "medium rectangle 300x250";
        case PloverAdSize::SmartBanner:
            return "smart banner";
    }
    return "banner";
}

}

DesktopPloverAdsSdk::DesktopPloverAdsSdk() = default;

float DesktopPloverAdsSdk::BannerWidth(PloverAdSize size) {
    switch (size) {
        case PloverAdSize::Banner:
            return 320;
        case PloverAdSize::MediumRectangle:
            return 300;
        case PloverAdSize::SmartBanner:
            return 0;
    }
    return 320;
}

float DesktopPloverAdsSdk::BannerHeight(PloverAdSize size) {
    // A smart banner shares the plain banner's height of 50; only its width differs.
    return size == PloverAdSize::MediumRectangle ? 250.0f : 50.0f;
}

void DesktopPloverAdsSdk::SetRequestConfiguration(bool, bool) {}

void DesktopPloverAdsSdk::Initialize(std::function<void()> onComplete) {
    calls_.After(Now(), 0.1, std::move(onComplete));
}

int DesktopPloverAdsSdk::Create(PloverAdKind kind, const std::string& unitId, PloverAdSize size,
                                PloverAdPosition position) {
    // Ids start at 1 and are not reused, so 0 can mean "no banner" in bannerShown_ and a stale id
    // finds nothing.
    int id = nextId_++;
    Ad& ad = ads_[id];
    ad.kind = kind;
    ad.unitId = unitId;
    ad.size = size;
    ad.position = position;
    return id;
}

DesktopPloverAdsSdk::Ad* DesktopPloverAdsSdk::Find(int ad) {
    auto it = ads_.find(ad);
    // The pointer stays valid while other ads are added or removed, since map nodes do not move,
    // but not after this ad is erased.
    return it == ads_.end() ? nullptr : &it->second;
}

void DesktopPloverAdsSdk::SetHandlers(int ad, PloverAdHandlers handlers) {
    if (Ad* a = Find(ad)) a->handlers = std::move(handlers);
}

void DesktopPloverAdsSdk::Load(int ad) {
    Ad* a = Find(ad);
    // Only a load in progress blocks another. An ad that is already loaded may load again, and if
    // that fails it keeps its loaded flag.
    if (!a || a->loading) return;
    a->loading = true;
    const DesktopAdSettings& settings = DesktopAdSettings::current();
    bool fails = std::uniform_real_distribution<float>(0, 1)(random_) < settings.failureChance;
    calls_.After(Now(), settings.loadSeconds, [this, ad, fails] {
        Ad* a = Find(ad);
        if (!a) return;
        a->loading = false;
        // Copies: a handler may replace the object's handlers or destroy it.
        if (fails) {
            if (auto failed = a->handlers.failedToLoad) failed("No fill.");
            return;
        }
        a->loaded = true;
        // A banner appears by itself once loaded, unless Hide was called first; the strip is up
        // before the loaded handler runs.
        if (a->kind == PloverAdKind::Banner && !a->hidden) ShowBannerStrip(*a);
        if (auto loaded = a->handlers.loaded) loaded();
    });
}

bool DesktopPloverAdsSdk::IsLoaded(int ad) const {
    auto it = ads_.find(ad);
    return it != ads_.end() && it->second.loaded;
}

void DesktopPloverAdsSdk::ShowBannerStrip(const Ad& ad) {
    presenter_.ShowBanner(BannerWidth(ad.size), BannerHeight(ad.size), Anchor(ad.position),
                          std::string("Plover test ad: ") + SizeName(ad.size));
    // An ad does not hold its own id, so it is found by address. The argument must therefore be
    // the element inside ads_, not a copy.
    for (auto& [id, other] : ads_)
        if (&other == &ad) bannerShown_ = id;
}

void DesktopPloverAdsSdk::Show(int ad) {
    Ad* a = Find(ad);
    if (!a) return;
    if (a->kind == PloverAdKind::Banner) {
        // Clearing hidden matters even before the load ends, since the load then puts the strip
        // up. A strip that already belongs to this ad is only made visible again, not rebuilt.
        a->hidden = false;
        if (bannerShown_ == ad)
            presenter_.SetBannerVisible(true);
        else if (a->loaded)
            ShowBannerStrip(*a);
        return;
    }
    if (!a->loaded || presenter_.panelShown()) return;
    // Used up by this show; the ad must be loaded again before the next one.
    a->loaded = false;
    // Turns a handler picker into a callback for the presenter. When called, it queues a second
    // step that finds the ad again and reads the handler at that moment, so handlers set while the
    // panel is open are used and a destroyed ad gets no call.
    auto post = [this, ad](auto pick) {
        return [this, ad, pick] {
            calls_.Post([this, ad, pick] {
                // A copy: the handler may replace the object's handlers.
                Ad* a = Find(ad);
                if (std::function<void()> handler = a ? pick(*a) : nullptr) handler();
            });
        };
    };
    auto closed = post([](Ad& a) -> std::function<void()>& { return a.handlers.closed; });
    if (a->kind == PloverAdKind::Interstitial) {
        presenter_.ShowInterstitial("Plover test interstitial", closed);
    } else {
        auto earned = post([](Ad& a) -> std::function<void()>& { return a.handlers.earnedReward; });
        presenter_.ShowRewarded("Plover test rewarded video",
                                DesktopAdSettings::current().rewardedSeconds, earned,
                                [closed](bool) { closed(); });
    }
}

void DesktopPloverAdsSdk::Hide(int ad) {
    Ad* a = Find(ad);
    if (!a || a->kind != PloverAdKind::Banner) return;
    a->hidden = true;
    if (bannerShown_ == ad) presenter_.SetBannerVisible(false);
}

void DesktopPloverAdsSdk::Destroy(int ad) {
    // Only the strip's owner removes it. If ad 2 has replaced ad 1 on the strip, destroying ad 1
    // leaves ad 2's banner up.
    if (bannerShown_ == ad) {
        presenter_.DestroyBanner();
        bannerShown_ = 0;
    }
    ads_.erase(ad);
}

void DesktopPloverAdsSdk::EndFrame() {
    calls_.Run(Now());
    presenter_.Update(Now());
}

}
