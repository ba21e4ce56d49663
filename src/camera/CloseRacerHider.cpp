/*
 * Switches off the renderers of racers near the camera and remembers exactly which ones it
 * switched off, so that only those come back on. Update first releases the racers that moved away
 * or no longer exist, then looks for newly close ones. The list of hidden racers carries this from
 * frame to frame, so an owner that stops calling Update has to call ShowAll.
 */
#include "camera/CloseRacerHider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Renderer.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace leanline {

namespace {

// The test uses the bike's middle, since its origin lies 0.6 m lower.
bool Close(const engine::GameObject& racer, const engine::Vector3& camera) {
    engine::Vector3 middle = racer.transform()->position() + engine::Vector3::up * 0.6f;
    return engine::Vector3::Distance(middle, camera) < CloseRacerHider::kHideRadius;
}

void Show(std::vector<engine::Ref<engine::Renderer>>& renderers) {
    for (auto& r : renderers)
        if (r) r->SetEnabled(true);
}

}

void CloseRacerHider::Update(const engine::Vector3& camera, const engine::GameObject* target) {
    std::erase_if(hidden_, [&](Hidden& h) {
        if (h.racer && Close(*h.racer, camera)) return false;
        Show(h.renderers);
        return true;
    });
    for (Statistics* s : RaceManager::AllRacers()) {
        engine::GameObject* racer = s->gameObject();
        if (racer == target || !Close(*racer, camera)) continue;
        bool known = std::any_of(hidden_.begin(), hidden_.end(),
                                 [&](const Hidden& h) { return h.racer.get() == racer; });
        // A second entry would find the renderers already off and record none of them.
        if (known) continue;
        Hidden h;
        h.racer = racer;
        // Only the renderers drawn now are hidden, so those switched off by
        // the game stay off when the racer shows again.
        for (engine::Renderer* r : racer->GetComponentsInChildren<engine::Renderer>()) {
            if (!r->enabled()) continue;
            r->SetEnabled(false);
            h.renderers.emplace_back(r);
        }
        hidden_.push_back(std::move(h));
    }
}

void CloseRacerHider::ShowAll() {
    for (Hidden& h : hidden_)
        Show(h.renderers);
    hidden_.clear();
}

}
