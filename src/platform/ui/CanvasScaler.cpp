/*
 * Turns a screen size into pixels per UI unit, falling back to 1 on unusable settings.
 */
#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/math/Mathf.h"

namespace engine::ui {

float CanvasScaler::ScaleFor(const Vector2& screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize)
        return scaleFactor > 0.01f && std::isfinite(scaleFactor) ? scaleFactor : 1.0f;
    // A zero or broken reference resolution or screen would scale to nothing.
    if (!(referenceResolution.x > 0) || !(referenceResolution.y > 0) || !(screen.x > 0) ||
        !(screen.y > 0))
        return 1.0f;
    float match = Mathf::Clamp01(matchWidthOrHeight);
    // Blending logarithms balances opposite ratios: width ratio 2 and height ratio 0.5 give 1 and
    // -1, so match 0.5 yields exp2(0) = 1.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    return std::exp2(Mathf::Lerp(logW, logH, match));
}

}
