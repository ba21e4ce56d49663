/*
 * Simulates an ad network whose placements are loaded and shown by name, with results handed to
 * listeners. Initialize must have completed before Load or Show can succeed; a successful Load
 * makes a placement ready, and Show uses that up. Listener calls go through calls_, which EndFrame
 * runs, so a caller is not called back from inside its own Load or Show.
 */
#include "platform/services/DesktopKestrelAdsSdk.h"

#include <utility>

#include "platform/core/Time.h"
#include "platform/services/DesktopAdSettings.h"

namespace engine {

namespace {
double Now() {
    return Time::realtimeSinceStartup();
}
}

void DesktopKestrelAdsSdk::Initialize(const std::string& gameId, bool, bool,
                                      KestrelInitializationListener listener) {
    calls_.After(Now(), 0.1, [this, gameId, listener = std::move(listener)] {
        // An empty game id leaves initialized_ false, so later loads and shows keep failing until
        // another Initialize succeeds.
        if (gameId.empty()) {
            if (listener.failed) listener.failed("no game id");
            return;
        }
        initialized_ = true;
        if (listener.complete) listener.complete();
    });
}

void DesktopKestrelAdsSdk::Load(const std::string& placementId, KestrelLoadListener listener) {
    Placement& p = placements_[placementId];
    // A repeated request for a loading or ready placement is dropped, and its listener hears
    // nothing.
    if (p.loading || p.ready) return;
    if (!initialized_) {
        calls_.Post([placementId, listener = std::move(listener)] {
            if (listener.failed) listener.failed(placementId, "not initialized");
        });
        return;
    }
    p.loading = true;
    const DesktopAdSettings& settings = DesktopAdSettings::current();
    bool fails = std::uniform_real_distribution<float>(0, 1)(random_) < settings.failureChance;
    calls_.After(Now(), settings.loadSeconds, [this, placementId, fails, listener] {
        Placement& p = placements_[placementId];
        p.loading = false;
        // Both flags are settled before the listeners run, so a loaded listener can call Show at
        // once.
        p.ready = !fails;
        if (fails && listener.failed) listener.failed(placementId, "no fill");
        if (!fails && listener.loaded) listener.loaded(placementId);
    });
}

bool DesktopKestrelAdsSdk::IsReady(const std::string& placementId) const {
    auto it = placements_.find(placementId);
    return it != placements_.end() && it->second.ready;
}

void DesktopKestrelAdsSdk::Show(const std::string& placementId, KestrelShowListener listener) {
    auto fail = [&](KestrelShowError error, const char* message) {
        // Captured by value, because the queued call runs after Show and its arguments are gone.
        calls_.Post([placementId, error, message, listener] {
            if (listener.failure) listener.failure(placementId, error, message);
        });
    };
    // The order of the checks decides which error is reported: before initialisation it is
    // NotInitialized, even if the placement is not ready either.
    if (!initialized_) return fail(KestrelShowError::NotInitialized, "not initialized");
    if (presenter_.panelShown()) return fail(KestrelShowError::AlreadyShowing, "already showing");
    if (!IsReady(placementId)) return fail(KestrelShowError::NotReady, "placement not ready");
    // One load allows one show; the placement needs a new Load afterwards.
    placements_[placementId].ready = false;
    calls_.Post([placementId, listener] {
        if (listener.start) listener.start(placementId);
    });
    // Shared by both kinds of panel. It queues the completion, so the listener runs from calls_
    // and not inside the presenter's own callback.
    auto closed = [this, placementId, listener](KestrelShowCompletionState state) {
        calls_.Post([placementId, listener, state] {
            if (listener.complete) listener.complete(placementId, state);
        });
    };
    // The match is case-sensitive and may be anywhere in the name: "Level_Rewarded" gives a
    // rewarded video, "rewarded" an interstitial, which can only end as Completed.
    if (placementId.find("Rewarded") != std::string::npos) {
        presenter_.ShowRewarded("Kestrel test rewarded video",
                                DesktopAdSettings::current().rewardedSeconds, nullptr,
                                [closed](bool completed) {
                                    closed(completed ? KestrelShowCompletionState::Completed
                                                     : KestrelShowCompletionState::Skipped);
                                });
    } else {
        presenter_.ShowInterstitial("Kestrel test interstitial",
                                    [closed] { closed(KestrelShowCompletionState::Completed); });
    }
}

void DesktopKestrelAdsSdk::EndFrame() {
    calls_.Run(Now());
    presenter_.Update(Now());
}

}
