#pragma once

#include "platform/core/Component.h"
#include "platform/core/Reflect.h"
#include "platform/math/Rect.h"
#include "platform/ui/Affine2D.h"

namespace engine::ui {

// The root of a UI tree, drawn over the cameras in screen space. Canvases draw
// in ascending `sortingOrder` (ties: the order they were enabled), so the
// highest order is on top and receives pointer presses first. A canvas under
// another canvas is part of that canvas's tree and draws with it.
class Canvas final : public Component {
public:
    int sortingOrder = 0;

    static void Reflect(FieldList<Canvas>& f) { f.Field("sortingOrder", &Canvas::sortingOrder); }

    // UI units to screen pixels: from the canvas scaler on the same object, 1
    // without one.
    float scaleFactor() const;
    // The canvas's rectangle in UI units: the screen divided by scaleFactor,
    // origin at the bottom left.
    Rect rootRect() const;
    Affine2D CanvasToScreen() const { return Affine2D::Scale({scaleFactor(), scaleFactor()}); }
    // No canvas above it.
    bool isRootCanvas() const;
    // The root canvas of this tree.
    Canvas* rootCanvas();

    void OnEnable() override;
    void OnDisable() override;

    // Kept by the UI system: order of enabling, for stable sorting.
    int enableSerial = 0;
};

}
