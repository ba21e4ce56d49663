#pragma once

#include <vector>

#include "platform/core/Ref.h"
#include "platform/math/Vector3.h"

namespace engine {
class GameObject;
class Renderer;
}

namespace leanline {

// Keeps other riders from filling the screen when they pass through the race
// camera (a rider starting behind rides through the chase view at "GO!"):
// a racer whose bike is closer to the camera than `kHideRadius` is not drawn
// until it has moved away again. The camera's own target always stays drawn.
class CloseRacerHider {
public:
    // Metres from the camera to a bike's middle (0.6 m above its origin).
    static constexpr float kHideRadius = 2.0f;

    // Hides the close racers and shows again those that moved away.
    void Update(const engine::Vector3& cameraPosition, const engine::GameObject* target);
    // Shows every racer this hid (the camera switched off or changed mode).
    void ShowAll();
    int hiddenCount() const { return static_cast<int>(hidden_.size()); }

private:
    struct Hidden {
        engine::Ref<engine::GameObject> racer;
        std::vector<engine::Ref<engine::Renderer>> renderers;
    };
    std::vector<Hidden> hidden_;
};

}
