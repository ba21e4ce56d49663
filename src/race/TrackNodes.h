#pragma once

#include <vector>

#include "platform/core/GameObject.h"

namespace leanline {

// The marker objects of a track container (waypoints, grid positions,
// checkpoints): every object below the container at any depth that is switched
// on along the way down, the container itself excluded, depth first (a parent
// before its children, siblings in their order). Read by the switches rather
// than by the hierarchy's live state, so a container asked while its scene is
// still waking (a circuit in its Awake) sees the same nodes as later.
class TrackNodes {
public:
    static std::vector<engine::GameObject*> Below(const engine::GameObject& container) {
        std::vector<engine::GameObject*> nodes;
        Collect(container, nodes);
        return nodes;
    }

private:
    static void Collect(const engine::GameObject& parent, std::vector<engine::GameObject*>& out) {
        for (engine::Transform* child : parent.transform()->children()) {
            engine::GameObject* node = child->gameObject();
            if (!node->activeSelf()) continue;
            out.push_back(node);
            Collect(*node, out);
        }
    }
};

}
