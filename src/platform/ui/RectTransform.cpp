/*
 * Works out a UI element's rectangle and its mapping to screen pixels from anchors, pivot and the
 * chain of ancestors. rect and LocalToScreen climb through LayoutParent until they reach a root
 * canvas or run out of parents. Results are not cached here, so a changed parent shows up in the
 * next call, and deeply nested elements cost more to query.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UISystem.h"

namespace engine::ui {

namespace {

Affine2D RotationScaleOf(const Transform* t) {
    Vector3 scale = t->localScale();
    Affine2D m = Affine2D::Scale({scale.x, scale.y});
    Quaternion q = t->localRotation();
    // Most elements are not turned; skip the angle conversion for them.
    if (q.x == 0 && q.y == 0 && q.z == 0) return m;
    float z = t->localEulerAngles().z;
    // Scale first, then rotation, so a non-uniform scale follows the element's own axes.
    if (z != 0) m = Affine2D::Rotation(z) * m;
    return m;
}
}

void RectTransform::OnEnable() {
    UISystem::Track(*this);
}

void RectTransform::OnDisable() {
    UISystem::Untrack(*this);
}

Rect RectTransform::RectIn(const Rect& parent) const {
    // With an 800 wide parent, anchors 0 to 1 and a sizeDelta of -20, the width is 780; a pivot of
    // 0.5 places it from -390 to 390.
    Vector2 size = parent.size() * (anchorMax - anchorMin) + sizeDelta;
    return Rect(-size * pivot, size);
}

Affine2D RectTransform::LocalToParent(const Rect& parent) const {
    Vector2 lo = parent.position() + parent.size() * anchorMin;
    Vector2 hi = parent.position() + parent.size() * anchorMax;
    // The pivot's place: the anchored rectangle's corner plus the pivot's share
    // of the anchored span, moved by anchoredPosition.
    Vector2 pivotPos = lo + (hi - lo) * pivot + anchoredPosition;
    return Affine2D::Translation(pivotPos) * RotationScaleOf(transform());
}

// The nearest ancestor that lays children out: an element or a canvas. Plain
// objects in between pass their parent's rectangle through.
static bool IsRootCanvasObject(const GameObject* go) {
    auto* canvas = go->GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas();
}

static GameObject* LayoutParent(const GameObject* go) {
    GameObject* p = go->parent();
    while (p && !p->GetComponent<RectTransform>() && !IsRootCanvasObject(p))
        p = p->parent();
    return p;
}

Rect RectTransform::ParentRect() const {
    GameObject* p = LayoutParent(gameObject());
    if (!p) return Rect(0, 0, 0, 0);
    if (IsRootCanvasObject(p)) return p->GetComponent<Canvas>()->rootRect();
    if (auto* rt = p->GetComponent<RectTransform>()) return rt->rect();
    return Rect(0, 0, 0, 0);
}

Rect RectTransform::rect() const {
    if (IsRootCanvasObject(gameObject())) return gameObject()->GetComponent<Canvas>()->rootRect();
    return RectIn(ParentRect());
}

Affine2D RectTransform::LocalToScreen() const {
    if (IsRootCanvasObject(gameObject()))
        return gameObject()->GetComponent<Canvas>()->CanvasToScreen();
    GameObject* p = LayoutParent(gameObject());
    if (!p) return {};
    if (IsRootCanvasObject(p)) {
        auto* canvas = p->GetComponent<Canvas>();
        return canvas->CanvasToScreen() * LocalToParent(canvas->rootRect());
    }
    auto* parent = p->GetComponent<RectTransform>();
    if (!parent) return {};
    // The parent's transform stands on the left: a point goes into the parent's space first, then
    // on to the screen.
    return parent->LocalToScreen() * LocalToParent(parent->rect());
}

void RectTransform::SetOffsetMin(const Vector2& value) {
    // The opposite offset is read before sizeDelta changes, since it is derived from it. From
    // offsets -50 and 50 with a centred pivot, a new minimum of -30 gives size 80 and position 10,
    // leaving the maximum at 50.
    Vector2 max = offsetMax();
    sizeDelta = max - value;
    anchoredPosition = value + sizeDelta * pivot;
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    Vector2 min = offsetMin();
    sizeDelta = value - min;
    anchoredPosition = min + sizeDelta * pivot;
}

// Solves RectIn for sizeDelta: size 300 in an 800 wide parent with anchors 0 to 1 stores -500.
// With anchors apart, a later change of the parent's size changes this one too.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    Rect parent = ParentRect();
    if (axis == 0)
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::StretchToParent() {
    anchorMin = Vector2::zero;
    anchorMax = Vector2::one;
    anchoredPosition = Vector2::zero;
    sizeDelta = Vector2::zero;
}

void RectTransform::GetWorldCorners(Vector2 (&corners)[4]) const {
    Rect r = rect();
    // Corners are mapped one by one, so a turned element yields turned corners, not a bounding
    // box.
    Affine2D m = LocalToScreen();
    corners[0] = m.Apply({r.xMin(), r.yMin()});
    corners[1] = m.Apply({r.xMin(), r.yMax()});
    corners[2] = m.Apply({r.xMax(), r.yMax()});
    corners[3] = m.Apply({r.xMax(), r.yMin()});
}

}
