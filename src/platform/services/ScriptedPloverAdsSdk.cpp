/*
 * Keeps each created ad under its id, destroyed ones included, so a test can still inspect them.
 * Calls from the game only change flags and counters and ignore unknown ids. Handlers run from
 * FinishLoad, FailLoad, Close and EarnReward, which use `at` and so throw std::out_of_range for an
 * unknown id.
 */
#include "platform/services/ScriptedPloverAdsSdk.h"

#include <utility>

namespace engine {

void ScriptedPloverAdsSdk::SetRequestConfiguration(bool childDirectedValue, bool pause) {
    childDirected = childDirectedValue;
    pauseAppInBackground = pause;
}

void ScriptedPloverAdsSdk::Initialize(std::function<void()> onComplete) {
    onInitialized_ = std::move(onComplete);
}

void ScriptedPloverAdsSdk::CompleteInitialization() {
    initialized = true;
    if (auto done = std::move(onInitialized_)) done();
}

int ScriptedPloverAdsSdk::Create(PloverAdKind kind, const std::string& unitId, PloverAdSize size,
                                 PloverAdPosition position) {
    // Ids count up from 1, which leaves 0 free to mean "none" in Latest.
    int id = nextId_++;
    Ad& ad = ads[id];
    ad.kind = kind;
    ad.unitId = unitId;
    ad.size = size;
    ad.position = position;
    return id;
}

void ScriptedPloverAdsSdk::SetHandlers(int ad, PloverAdHandlers handlers) {
    if (auto it = ads.find(ad); it != ads.end()) it->second.handlers = std::move(handlers);
}

void ScriptedPloverAdsSdk::Load(int ad) {
    // Only counts the request; `loaded` turns true in FinishLoad.
    if (auto it = ads.find(ad); it != ads.end()) ++it->second.loads;
}

bool ScriptedPloverAdsSdk::IsLoaded(int ad) const {
    auto it = ads.find(ad);
    // Destroy leaves `loaded` as it was, so the destroyed flag must be tested too.
    return it != ads.end() && !it->second.destroyed && it->second.loaded;
}

void ScriptedPloverAdsSdk::Show(int ad) {
    auto it = ads.find(ad);
    if (it == ads.end()) return;
    ++it->second.shows;
    it->second.visible = true;
    // One show uses up an interstitial or rewarded ad, while a banner stays loaded and can be
    // hidden and shown again.
    if (it->second.kind != PloverAdKind::Banner) it->second.loaded = false;
}

void ScriptedPloverAdsSdk::Hide(int ad) {
    if (auto it = ads.find(ad); it != ads.end()) it->second.visible = false;
}

void ScriptedPloverAdsSdk::Destroy(int ad) {
    if (auto it = ads.find(ad); it != ads.end()) {
        it->second.destroyed = true;
        it->second.visible = false;
    }
}

void ScriptedPloverAdsSdk::FinishLoad(int ad) {
    Ad& a = ads.at(ad);
    a.loaded = true;
    if (a.kind == PloverAdKind::Banner) a.visible = true;
    // Runs a copy, because the handler may call SetHandlers on this ad and so replace the stored
    // function while it is running.
    if (auto handler = a.handlers.loaded) handler();
}

void ScriptedPloverAdsSdk::FailLoad(int ad, const std::string& error) {
    Ad& a = ads.at(ad);
    a.loaded = false;
    if (auto handler = a.handlers.failedToLoad) handler(error);
}

void ScriptedPloverAdsSdk::Close(int ad) {
    Ad& a = ads.at(ad);
    a.visible = false;
    if (auto handler = a.handlers.closed) handler();
}

void ScriptedPloverAdsSdk::EarnReward(int ad) {
    Ad& a = ads.at(ad);
    if (auto handler = a.handlers.earnedReward) handler();
}

int ScriptedPloverAdsSdk::Latest(PloverAdKind kind) const {
    int latest = 0;
    // The map goes through ids in ascending order, so the last match is the newest: with live
    // banners 1 and 3 and a destroyed banner 4, the result is 3.
    for (const auto& [id, ad] : ads)
        if (ad.kind == kind && !ad.destroyed) latest = id;
    return latest;
}

}
