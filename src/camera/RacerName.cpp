/*
 * Keeps a tag over one opponent and decides on each update whether it shows. Initialize needs the
 * target set first: it places the tag, hangs it under the racer and looks up the Statistics and
 * the player that Update relies on. Update then judges the tag by distance, side and rank,
 * refreshes its texts through Display and switches its children on or off.
 */
#include "camera/RacerName.h"

#include "camera/MarkerRules.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/TextMesh.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace leanline {

using engine::Vector3;

void RacerName::Reflect(engine::FieldList<RacerName>& f) {
    f.Field("displayMode", &RacerName::displayMode);
    f.Field("target", &RacerName::target);
    f.Field("target_stats", &RacerName::target_stats);
    f.Field("racerPosition", &RacerName::racerPosition);
    f.Field("racerName", &RacerName::racerName);
    f.Field("racerDistance", &RacerName::racerDistance);
    f.Field("positionOffset", &RacerName::positionOffset).Unit("m");
    f.Field("visibleDistance", &RacerName::visibleDistance).Range(0, 10000).Unit("m");
    f.Field("player", &RacerName::player);
}

void RacerName::Initialize() {
    if (!target) return;
    engine::Transform* t = transform();
    engine::Transform* racer = target->transform();
    t->SetPosition(racer->position() + positionOffset);
    // Only the heading comes from the racer; the tag keeps its own pitch and roll.
    const Vector3 own = t->eulerAngles();
    t->SetEulerAngles({own.x, racer->eulerAngles().y, own.z});
    t->SetParent(racer, true);
    target_stats = target->GetComponent<Statistics>();
    player = engine::GameObject::FindWithTag("Player");
}

// Measured from the tag, not from the racer, so the offset counts: just after placement with the
// default offset, a player at the racer's own position is about 1.58 m away. Without a player the
// result is 0.
float RacerName::GetDistanceFromPlayer() const {
    if (!player) return 0.0f;
    return Vector3::Distance(transform()->position(), player->transform()->position());
}

bool RacerName::IsPlayerAhead() const {
    if (!player || !target) return false;
    return !MarkerRules::InFront(player->transform()->position(), player->transform()->rotation(),
                                 target->transform()->position());
}

void RacerName::Update() {
    if (engine::Application::isHeadless()) return;  // only drawn
    if (!player || !target) return;
    const float distance = GetDistanceFromPlayer();
    const auto* own = player->GetComponent<Statistics>();
    // A missing Statistics on either side goes in as rank 0.
    const bool eligible = MarkerRules::NameTagEligible(
        displayMode == DisplayMode::AlwaysDisplay, distance, visibleDistance, !IsPlayerAhead(),
        own ? own->rank : 0, target_stats ? target_stats->rank : 0);
    if (eligible) Display();
    // The race state gates only what is shown: an eligible tag has its texts refreshed outside
    // racing too. Without a RaceManager the tag stays hidden.
    RaceManager* race = RaceManager::instance.get();
    ShowChildren(race && race->_raceState == RaceState::Racing && eligible);
}

void RacerName::Display() {
    if (racerPosition && target_stats) racerPosition->text = std::to_string(target_stats->rank);
    if (racerName && target_stats) racerName->text = target_stats->racerDetails.racerName;
    if (racerDistance) racerDistance->text = MarkerRules::DistanceText(GetDistanceFromPlayer());
}

void RacerName::ShowChildren(bool show) {
    for (engine::Transform* child : transform()->children())
        if (child->gameObject()->activeSelf() != show) child->gameObject()->SetActive(show);
}

}
