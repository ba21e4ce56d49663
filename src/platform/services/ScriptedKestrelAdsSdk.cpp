/*
 * Records the game's requests and keeps its initialisation and show listeners until the test ends
 * the step. Show reports the start at once, then CompleteShow or FailShow reports the end. One
 * show is held at a time: another Show replaces the listener of the first.
 */
#include "platform/services/ScriptedKestrelAdsSdk.h"

#include <utility>

namespace engine {

void ScriptedKestrelAdsSdk::Initialize(const std::string& id, bool test, bool perPlacement,
                                       KestrelInitializationListener listener) {
    gameId = id;
    testMode = test;
    perPlacementLoad = perPlacement;
    initListener_ = std::move(listener);
}

void ScriptedKestrelAdsSdk::CompleteInitialization() {
    // Set before the callback, so a listener that asks isInitialized already gets true.
    initialized = true;
    if (initListener_.complete) initListener_.complete();
}

void ScriptedKestrelAdsSdk::FailInitialization(const std::string& message) {
    if (initListener_.failed) initListener_.failed(message);
}

// The listener is not kept, so a load reports no outcome; readiness comes from SetReady alone.
void ScriptedKestrelAdsSdk::Load(const std::string& placementId, KestrelLoadListener) {
    ++loads[placementId];
}

bool ScriptedKestrelAdsSdk::IsReady(const std::string& placementId) const {
    auto it = ready.find(placementId);
    return it != ready.end() && it->second;
}

void ScriptedKestrelAdsSdk::SetReady(const std::string& placementId, bool value) {
    ready[placementId] = value;
}

void ScriptedKestrelAdsSdk::Show(const std::string& placementId, KestrelShowListener listener) {
    shown.push_back(placementId);
    ready[placementId] = false;
    showing_ = placementId;
    showListener_ = std::move(listener);
    if (showListener_.start) showListener_.start(placementId);
}

void ScriptedKestrelAdsSdk::CompleteShow(KestrelShowCompletionState state) {
    // Emptying the member before the call lets a callback start the next show without losing its
    // new listener, and makes a repeated end do nothing.
    KestrelShowListener listener = std::move(showListener_);
    showListener_ = {};
    if (listener.complete) listener.complete(showing_, state);
}

void ScriptedKestrelAdsSdk::FailShow(KestrelShowError error, const std::string& message) {
    KestrelShowListener listener = std::move(showListener_);
    showListener_ = {};
    if (listener.failure) listener.failure(showing_, error, message);
}

}
