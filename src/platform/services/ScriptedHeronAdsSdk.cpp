/*
 * Records ad requests as counters and flags, and looks the receiver up by name at each delivery.
 */
#include "platform/services/ScriptedHeronAdsSdk.h"

#include "platform/core/GameObject.h"

namespace engine {

void ScriptedHeronAdsSdk::ShowInterstitial() {
    ++interstitialShows;
    // A show uses up the readiness, so the test must set it again.
    interstitialReady = false;
}

void ScriptedHeronAdsSdk::ShowBanner(float x, float y) {
    bannerVisible = true;
    bannerX = x;
    bannerY = y;
}

bool ScriptedHeronAdsSdk::Deliver(const std::string& message) {
    GameObject* go = receiver.empty() ? nullptr : GameObject::Find(receiver);
    auto* target = go ? go->GetComponent<HeronEventReceiver>() : nullptr;
    // Also false when the object exists but has no HeronEventReceiver.
    if (!target) return false;
    target->OnHeronEvent(message);
    return true;
}

}
