#pragma once

#include <vector>

#include "platform/core/GameObject.h"

namespace leanline {

// The marker objects of a track container (waypoints, grid positions,
// checkpoints): every active object below the container at any depth, the
// container itself excluded, depth first (a parent before its children,
// siblings in their order).
class TrackNodes {
public:
    static std::vector<engine::GameObject*> Below(const engine::GameObject& container) {
        std::vector<engine::GameObject*> nodes;
        for (engine::Transform* t : container.GetComponentsInChildren<engine::Transform>())
            if (t->gameObject() != &container) nodes.push_back(t->gameObject());
        return nodes;
    }
};

}
