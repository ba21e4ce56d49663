#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/math/Vector2.h"

namespace engine::ui {

enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
LEANLINE_REFLECT_ENUM(ScaleMode, {"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1})

// Scales a canvas so that a layout made for one screen fits others. With
// ScaleWithScreenSize the canvas is laid out at `referenceResolution`, scaled by
// the width ratio (match 0), the height ratio (match 1) or a logarithmic blend
// of the two in between, so phones of any aspect keep the layout.
class CanvasScaler final : public Component {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vector2 referenceResolution{800, 600};  // UI units
    float matchWidthOrHeight = 0;           // 0 width .. 1 height
    float scaleFactor = 1;                  // ConstantPixelSize: pixels per UI unit

    static void Reflect(FieldList<CanvasScaler>& f) {
        f.Field("uiScaleMode", &CanvasScaler::uiScaleMode);
        f.Field("referenceResolution", &CanvasScaler::referenceResolution);
        f.Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight).Range(0, 1);
        f.Field("scaleFactor", &CanvasScaler::scaleFactor).Range(0.01f, 100);
    }

    // Screen pixels per UI unit for a screen of this size (always positive).
    float ScaleFor(const Vector2& screen) const;
};

}
