/*
 * Keeps a chosen index within a list of options, mirrors it in a caption, and builds a temporary
 * list of buttons to pick from. Value changes go through one setter that clamps, refreshes the
 * caption and then optionally notifies. Opening creates a separate canvas object whose reference
 * doubles as the "expanded" flag; rows, blocker and cancel handlers reach back through weak-style
 * references and all end in the same closing method. The list is built from the options as they
 * are at opening time, so later edits do not alter rows already shown.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine::ui {

namespace {
constexpr int kListSortingOffset = 30000;  // above every authored canvas
}

// The open list belongs to the original only.
Dropdown::Dropdown(const Dropdown& other)
    : Selectable(other),
      captionText(other.captionText),
      options(other.options),
      value(other.value),
      onValueChanged(other.onValueChanged),
      listColor(other.listColor),
      itemTextColor(other.itemTextColor),
      itemHeight(other.itemHeight) {}

// With three options, 7 becomes 2 and -1 becomes 0. The empty case must return first, because
// std::clamp with an upper bound of -1 below 0 is undefined.
int Dropdown::Clamped(int v) const {
    if (options.empty()) return 0;
    return std::clamp(v, 0, static_cast<int>(options.size()) - 1);
}

void Dropdown::Set(int v, bool notify) {
    int c = Clamped(v);
    // Compared after clamping: with three options and value 2, setting 9 gives 2 again and raises
    // nothing.
    bool changed = c != value;
    value = c;
    RefreshShownValue();
    // Raised last, so listeners already see the new value and caption.
    if (changed && notify) onValueChanged.Invoke(value);
}

void Dropdown::SetValue(int v) {
    Set(v, true);
}

void Dropdown::SetValueWithoutNotify(int v) {
    Set(v, false);
}

void Dropdown::RefreshShownValue() {
    Text* caption = captionText.get();
    if (!caption) return;
    if (options.empty()) {
        caption->text.clear();
        return;
    }
    // Clamped again because options and value are public and may have been changed without going
    // through Set.
    caption->text = options[static_cast<size_t>(Clamped(value))].text;
}

void Dropdown::ClearOptions() {
    options.clear();
    // Resets the choice without raising onValueChanged.
    value = 0;
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const auto& t : texts)
        options.push_back({t});
    // The value stays, but the caption may change: after ClearOptions the value is 0, so the first
    // text added appears.
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<OptionData>& more) {
    options.insert(options.end(), more.begin(), more.end());
    RefreshShownValue();
}

void Dropdown::Start() {
    // Brings a loaded value into range before it is first shown, without notifying.
    value = Clamped(value);
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The list is created without a parent, so disabling the dropdown would not hide it by itself.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& e) {
    if (e.button != PointerButton::Left || !IsInteractable()) return;
    if (isExpanded())
        Hide();
    else
        Show();
}

void Dropdown::OnSubmit(BaseEventData&) {
    if (IsInteractable() && !isExpanded()) Show();
}

void Dropdown::OnCancel(BaseEventData&) {
    Hide();
}

void Dropdown::Show() {
    if (isExpanded() || !isActiveAndEnabled() || !IsInteractable() || options.empty()) return;
    auto* own = GetComponent<RectTransform>();
    Canvas* parentCanvas = GetComponentInParent<Canvas>();
    if (!own || !parentCanvas) return;
    Canvas* root = parentCanvas->rootCanvas();

    // The list lives in a canvas of its own above everything, scaled like the
    // dropdown's canvas, with a full-screen blocker that closes it.
    GameObject* blocker = GameObject::Create("Dropdown List");
    auto* canvas = blocker->AddComponent<Canvas>();
    // Based on the root's order, since nested canvases draw with their root: a root at 5 puts the
    // list at 30005.
    canvas->sortingOrder = root->sortingOrder + kListSortingOffset;
    if (auto* scaler = root->GetComponent<CanvasScaler>()) {
        auto* copy = blocker->AddComponent<CanvasScaler>();
        copy->uiScaleMode = scaler->uiScaleMode;
        copy->referenceResolution = scaler->referenceResolution;
        copy->matchWidthOrHeight = scaler->matchWidthOrHeight;
        copy->scaleFactor = scaler->scaleFactor;
        // The scaler must be complete before scaleFactor() is read below, or the list would be
        // placed in the wrong units.
        copy->SetEnabled(scaler->enabled());
    }
    blocker->AddComponent<RectTransform>()->StretchToParent();
    auto* shade = blocker->AddComponent<Image>();
    shade->color = Color::clear;  // invisible, but it takes the presses
    auto* closer = blocker->AddComponent<Button>();
    closer->transition = Transition::None;
    closer->navigation = NavigationMode::None;
    // The listeners hold a Ref instead of this, so a press after the dropdown is gone finds null
    // and does nothing.
    Ref<Dropdown> self(this);
    closer->onClick.AddListener([self] {
        if (Dropdown* d = self.get()) d->Hide();
    });
    blocker_ = Ref<GameObject>(blocker);

    // Place the list under the dropdown, or above it when it would leave the
    // screen, in the list canvas's units.
    Vector2 corners[4];
    own->GetWorldCorners(corners);
    float scale = canvas->scaleFactor();
    // The bounding box of all four corners, so a rotated dropdown still gives an upright
    // rectangle.
    Vector2 lo = corners[0], hi = corners[0];
    for (const auto& c : corners) {
        lo = Vector2::Min(lo, c);
        hi = Vector2::Max(hi, c);
    }
    lo /= scale;
    hi /= scale;
    // The floor of 1 keeps rows from collapsing when the dropdown itself has no height.
    float rowHeight = itemHeight > 0 ? itemHeight : std::max(1.0f, hi.y - lo.y);
    float listHeight = rowHeight * static_cast<float>(options.size());
    // With the dropdown from y 40 to 70 and three rows of 30, 40 - 90 is below 0 while 70 + 90
    // fits a height of 600, so top becomes 160. If neither side fits, the list stays below.
    float top = lo.y;
    if (top - listHeight < 0 && hi.y + listHeight <= canvas->rootRect().height)
        top = hi.y + listHeight;

    GameObject* list = GameObject::Create("List", blocker);
    auto* listRect = list->AddComponent<RectTransform>();
    listRect->anchorMin = listRect->anchorMax = Vector2::zero;
    // Anchored at the screen's bottom left with a top-left pivot, so the position is the list's
    // top-left corner.
    listRect->pivot = {0, 1};
    listRect->anchoredPosition = {lo.x, top};
    listRect->sizeDelta = {hi.x - lo.x, listHeight};
    list->AddComponent<Image>()->color = listColor;

    Text* caption = captionText.get();
    GameObject* current = nullptr;
    for (size_t i = 0; i < options.size(); ++i) {
        GameObject* item =
            GameObject::Create("Item " + std::to_string(i) + ": " + options[i].text, list);
        auto* r = item->AddComponent<RectTransform>();
        r->anchorMin = {0, 1};
        r->anchorMax = {1, 1};
        r->pivot = {0.5f, 1};
        // Rows hang from the list's top edge: at height 30, row 2 sits at -60.
        r->anchoredPosition = {0, -rowHeight * static_cast<float>(i)};
        r->sizeDelta = {0, rowHeight};
        auto* background = item->AddComponent<Image>();
        background->color = listColor;
        auto* button = item->AddComponent<Button>();
        button->targetGraphic = Ref<Graphic>(background);
        button->navigation = NavigationMode::Vertical;
        int index = static_cast<int>(i);
        button->onClick.AddListener([self, index] {
            if (Dropdown* d = self.get()) {
                d->SetValue(index);
                d->Hide();
            }
        });
        // Cancel goes to the selected object, which is a row while the list is open, so each row
        // forwards it.
        item->AddComponent<ListItem>()->owner = self;

        GameObject* label = GameObject::Create("Item Label", item);
        auto* lr = label->AddComponent<RectTransform>();
        lr->StretchToParent();
        lr->sizeDelta = {-20, 0};  // 10 units of margin each side
        auto* text = label->AddComponent<Text>();
        text->raycastTarget = false;
        text->text = options[i].text;
        text->color = itemTextColor;
        text->alignment = TextAnchor::MiddleLeft;
        text->supportRichText = false;
        if (caption) {
            text->font = caption->font;
            text->fontSize = caption->fontSize;
        }
        if (index == Clamped(value)) current = item;
    }
    // Starts key navigation on the row of the current value.
    if (auto* es = EventSystem::current()) es->SetSelectedGameObject(current);
}

void Dropdown::Hide() {
    GameObject* blocker = blocker_.get();
    // Cleared first, so a nested call during teardown returns early and isExpanded() is already
    // false.
    blocker_.reset();
    if (!blocker || !blocker->isLive()) return;
    blocker->SetActive(false);
    Object::Destroy(blocker);
    if (isActiveAndEnabled()) Select();
}

}
