/*
 * Keeps the interaction state of UI elements, shows it on their target graphic and moves the
 * selection between them. Pointer and selection callbacks set three flags, which
 * currentSelectionState ranks together with the interactable checks and UpdateTint turns into a
 * tint and an outline. LateUpdate repeats the tint, since a canvas group above can change without
 * any callback arriving here. A navigation move scores the other selectables under the same root
 * canvas and passes the winner to the event system; the selected flag itself is set in OnSelect.
 */
#include "platform/ui/Selectable.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace engine::ui {

namespace {

// Navigation stays within one root canvas: the pause menu's buttons do not
// lead into the touch controls' canvas.
const GameObject* RootCanvasObject(const Component* c) {
    // Overwritten on the way up, so the topmost canvas wins and nested canvases count as part of
    // it. Stays null when there is no canvas above.
    const GameObject* found = nullptr;
    for (const GameObject* go = c->gameObject(); go; go = go->parent())
        if (go->GetComponent<Canvas>()) found = go;
    return found;
}

}

// Says nothing about being interactable, so both searches below test IsInteractable as well.
bool Selectable::TakesKeys() const {
    if (navigation == NavigationMode::None) return false;
    const GameObject* root = RootCanvasObject(this);
    const Canvas* canvas = root ? root->GetComponent<Canvas>() : nullptr;
    return canvas && canvas->enabled() && gameObject()->activeInHierarchy();
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (GameObject* go = gameObject(); go; go = go->parent()) {
        auto* group = go->GetComponent<CanvasGroup>();
        if (!group || !group->enabled()) continue;
        // A group is tested before its ignoreParentGroups is honoured, so that flag shields the
        // element from groups further up but not from the group that carries it.
        if (!group->interactable) return false;
        if (group->ignoreParentGroups) break;
    }
    return true;
}

// The order of the tests is the priority. Pressed needs both pointer flags, so sliding off a held
// button drops it to Selected or Normal, and sliding back shows Pressed again.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_ && pointerInside_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::Select() {
    // Only asks the event system, and does nothing when there is none. `hasSelection_` changes in
    // OnSelect, not here.
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = Ref<Graphic>(GetComponent<Graphic>());
}

void Selectable::OnDisable() {
    // Without this an element disabled while hovered or held could come back still showing that
    // state.
    pointerInside_ = pointerDown_ = false;
    // Gives the selection up only if this object holds it, so disabling one element does not
    // deselect another.
    if (auto* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
        es->SetSelectedGameObject(nullptr);
    hasSelection_ = false;
    // The graphic may sit on another object and stay visible, so it is put back to neutral instead
    // of keeping the last tint.
    if (Graphic* g = targetGraphic.get()) {
        g->SetTint(Color::white);
        g->SetFocusOutline(false);
    }
}

void Selectable::LateUpdate() {
    UpdateTint();
}

void Selectable::UpdateTint() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    // Set before the transition check, so focus is outlined even when tinting is turned off.
    g->SetFocusOutline(hasSelection_ && IsInteractable());
    if (transition != Transition::ColorTint) {
        // White leaves the graphic's own colour as it is and clears a tint left from before
        // `transition` was changed.
        g->SetTint(Color::white);
        return;
    }
    Color c;
    switch (currentSelectionState()) {
        case SelectionState::Normal:
            c = colors.normalColor;
            break;
        case SelectionState::Highlighted:
            c = colors.highlightedColor;
            break;
        case SelectionState::Pressed:
            c = colors.pressedColor;
            break;
        case SelectionState::Selected:
            c = colors.selectedColor;
            break;
        case SelectionState::Disabled:
            c = colors.disabledColor;
            break;
    }
    g->SetTint(c * colors.colorMultiplier);
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    UpdateTint();
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    UpdateTint();
}

void Selectable::OnPointerDown(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    // Selecting on press lets a pad user continue from what was touched.
    if (IsInteractable() && navigation != NavigationMode::None) Select();
    // Recorded even when the element is not interactable; the state still reads Disabled, because
    // that test comes first.
    pointerDown_ = true;
    UpdateTint();
}

void Selectable::OnPointerUp(PointerEventData& e) {
    if (e.button != PointerButton::Left) return;
    pointerDown_ = false;
    UpdateTint();
}

void Selectable::OnSelect(BaseEventData&) {
    hasSelection_ = true;
    UpdateTint();
}

void Selectable::OnDeselect(BaseEventData&) {
    hasSelection_ = false;
    UpdateTint();
}

Vector2 Selectable::ScreenCenter() const {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return Vector2::zero;
    return rt->LocalToScreen().Apply(rt->rect().center());
}

Selectable* Selectable::FindSelectable(const Vector2& direction) const {
    if (navigation == NavigationMode::None) return nullptr;
    // An exact diagonal counts as vertical, so Horizontal navigation refuses it and Vertical
    // accepts it.
    bool horizontal = std::abs(direction.x) > std::abs(direction.y);
    if (navigation == NavigationMode::Horizontal && !horizontal) return nullptr;
    if (navigation == NavigationMode::Vertical && horizontal) return nullptr;
    World* world = World::current();
    if (!world) return nullptr;
    Vector2 dir = direction.normalized();
    Vector2 from = ScreenCenter();
    Selectable* best = nullptr;
    float bestScore = -Mathf::Infinity;
    const GameObject* root = RootCanvasObject(this);
    for (Selectable* s : world->FindObjectsOfType<Selectable>()) {
        if (s == this || !s->IsInteractable() || !s->TakesKeys()) continue;
        if (RootCanvasObject(s) != root) continue;
        if (!s->GetComponent<RectTransform>()) continue;
        Vector2 to = s->ScreenCenter() - from;
        float dot = Vector2::Dot(dir, to);
        // Drops what lies behind or exactly sideways, and also an element with the same centre,
        // whose zero distance would make the division below 0 / 0.
        if (dot <= 0) continue;
        // Favours what lies straight ahead and near: a mainstream engine's
        // scoring, dot over squared distance.
        float score = dot / to.sqrMagnitude();
        // Moving right, an offset of (100, 0) scores 100 / 10000 = 0.01, (100, 100) scores 0.005
        // and (300, 0) about 0.0033, so a near diagonal beats a far straight one. On a tie the
        // first one found stays.
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

Selectable* Selectable::FirstOnScreen() {
    World* world = World::current();
    if (!world) return nullptr;
    Selectable* best = nullptr;
    float bestKey = Mathf::Infinity;
    // Unlike FindSelectable, this has no starting element and considers candidates from every root
    // canvas.
    for (Selectable* s : world->FindObjectsOfType<Selectable>()) {
        if (!s->IsInteractable() || !s->TakesKeys()) continue;
        if (!s->GetComponent<RectTransform>()) continue;
        Vector2 c = s->ScreenCenter();
        // Top rows first (y up: larger y is higher), then left.
        float key = -c.y * 100000.0f + c.x;
        // The smallest key wins. A centre at (500, 900) gives -89,999,500 and one at (0, 899)
        // gives -89,900,000, so one pixel of height outweighs 500 pixels of x.
        if (key < bestKey) {
            bestKey = key;
            best = s;
        }
    }
    return best;
}

void Selectable::OnMove(AxisEventData& e) {
    Selectable* next = nullptr;
    switch (e.moveDir) {
        case MoveDirection::Left:
            next = FindSelectableOnLeft();
            break;
        case MoveDirection::Right:
            next = FindSelectableOnRight();
            break;
        case MoveDirection::Up:
            next = FindSelectableOnUp();
            break;
        case MoveDirection::Down:
            next = FindSelectableOnDown();
            break;
        case MoveDirection::None:
            break;
    }
    // The event is marked used only when the selection moves; with no target it is left as it
    // came.
    if (next) {
        next->Select();
        e.Use();
    }
}

}
