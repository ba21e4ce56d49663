/*
 * Works out the canvas's scale and its size in canvas units, finds the outermost canvas above it,
 * and keeps it registered with the UISystem while enabled.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/UISystem.h"

namespace engine::ui {

float Canvas::scaleFactor() const {
    if (auto* scaler = GetComponent<CanvasScaler>(); scaler && scaler->enabled()) {
        UISystem* ui = UISystem::Find();
        Vector2 screen =
            ui ? ui->screenSize() : Vector2(UISystem::kDefaultWidth, UISystem::kDefaultHeight);
        return scaler->ScaleFor(screen);
    }
    return 1.0f;
}

Rect Canvas::rootRect() const {
    UISystem* ui = UISystem::Find();
    Vector2 screen =
        ui ? ui->screenSize() : Vector2(UISystem::kDefaultWidth, UISystem::kDefaultHeight);
    float s = scaleFactor();
    // Dividing by the scale turns pixels into canvas units: a 1920 x 1080 screen at scale 2 gives
    // 960 x 540.
    return Rect(0, 0, screen.x / s, screen.y / s);
}

bool Canvas::isRootCanvas() const {
    for (GameObject* go = gameObject()->parent(); go; go = go->parent())
        if (go->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    // Climbs to the top without stopping at the first match, so the outermost canvas wins; with
    // none above, the result is this one.
    for (GameObject* go = gameObject()->parent(); go; go = go->parent())
        if (auto* c = go->GetComponent<Canvas>()) root = c;
    return root;
}

void Canvas::OnEnable() {
    UISystem::Get()->Register(*this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Find()) ui->Unregister(*this);
}

}
