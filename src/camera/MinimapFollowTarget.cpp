/*
 * Copies the target's heading and ground position onto this object, each only if its flag is set.
 * Update searches for the player until one is found.
 */
#include "camera/MinimapFollowTarget.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace leanline {

void MinimapFollowTarget::Update() {
    if (target) return;
    if (engine::GameObject* player = engine::GameObject::FindWithTag("Player"))
        target = player->transform();
}

void MinimapFollowTarget::LateUpdate() {
    if (!target) return;
    engine::Transform* t = transform();
    if (followRotation) {
        // Pitch and roll stay this object's own.
        const engine::Vector3 own = t->eulerAngles();
        t->SetEulerAngles({own.x, target->eulerAngles().y, own.z});
    }
    if (followPosition) {
        const engine::Vector3 p = target->position();
        t->SetPosition({p.x, height, p.z});
    }
}

}
