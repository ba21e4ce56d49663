#pragma once

#include "platform/core/Component.h"

namespace engine::ui {

// Clips the drawing and the pointer hits of everything below it to this
// element's rectangle (its screen bounding box when rotated).
class RectMask2D final : public Component {
public:
    void OnEnable() override;
    void OnDisable() override;
};

}
