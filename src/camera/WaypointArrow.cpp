/*
 * Each late update turns a scene object towards the racing line node whose index the racer's
 * Statistics holds, and hides it when no race is running or the index names no node. Start fills
 * whichever of the two references the scene left empty, and LateUpdate does nothing until both are
 * there. The object's active flag doubles as the shown state, so it is written only on a change.
 */
#include "camera/WaypointArrow.h"

#include "camera/MarkerRules.h"
#include "platform/core/Application.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "race/RaceManager.h"
#include "race/Statistics.h"

namespace leanline {

void WaypointArrow::Reflect(engine::FieldList<WaypointArrow>& f) {
    f.Field("_stats", &WaypointArrow::_stats);
    f.Field("waypointArrow", &WaypointArrow::waypointArrow);
    f.Field("rotateSpeed", &WaypointArrow::rotateSpeed).Unit("1/s");
    f.Field("show", &WaypointArrow::show);
}

void WaypointArrow::Start() {
    if (!_stats) _stats = GetComponent<Statistics>();
    if (!waypointArrow) waypointArrow = engine::GameObject::Find(kArrowName);
}

void WaypointArrow::LateUpdate() {
    if (engine::Application::isHeadless()) return;  // only drawn
    if (!waypointArrow || !_stats || _stats->path.empty()) return;
    RaceManager* race = RaceManager::instance.get();
    const bool running = show && race && race->raceStarted && !race->raceCompleted;
    const int node = _stats->currentNodeNumber;
    // The index is checked against both ends of the path: -1 or the path's own size gives no
    // point, which hides the arrow.
    engine::GameObject* point = node >= 0 && node < static_cast<int>(_stats->path.size())
                                    ? _stats->path[static_cast<size_t>(node)].get()
                                    : nullptr;
    if (!running || !point) {
        if (waypointArrow->activeSelf()) waypointArrow->SetActive(false);
        return;
    }
    if (!waypointArrow->activeSelf()) waypointArrow->SetActive(true);
    engine::Transform* arrow = waypointArrow->transform();
    arrow->SetRotation(MarkerRules::ArrowStep(arrow->rotation(), arrow->position(),
                                              point->transform()->position(),
                                              engine::Time::deltaTime(), rotateSpeed));
}

}
