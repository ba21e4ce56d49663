/*
 * Lays out the canvases and uses that one layout both to draw them and to hit-test them.
 * Components register themselves in per-object records; a walk from each root canvas then combines
 * parent and child into nodes holding rectangle, transform, alpha and clip. Drawing feeds the
 * nodes to a mesh builder, while raycasting tests a point against them and reverses the result.
 * Because both share the same walk and the same sorted canvases, what is drawn last is also hit
 * first. Layout coordinates have y up, and clips are flipped only when handed to the builder.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/GameObject.h"
#include "platform/data/Engine.h"
#include "platform/render/Graphics.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIMeshBuilder.h"

namespace engine::ui {

namespace {

// Takes the extremes of all four corners, since rotation or mirroring can make any of them the
// lowest or highest. A 100 by 100 square turned 45 degrees gives a box about 141 wide and high.
Rect ScreenBounds(const Affine2D& m, const Rect& r) {
    Vector2 p[4] = {m.Apply({r.xMin(), r.yMin()}), m.Apply({r.xMin(), r.yMax()}),
                    m.Apply({r.xMax(), r.yMax()}), m.Apply({r.xMax(), r.yMin()})};
    Vector2 lo = p[0], hi = p[0];
    for (const auto& q : p) {
        lo = Vector2::Min(lo, q);
        hi = Vector2::Max(hi, q);
    }
    return Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
}

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that do not meet give an empty one, not a negative size: x ranges 0..10 and
    // 20..30 yield x0 = 20 and x1 = 10, which is raised to 20.
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

}

UISystem* UISystem::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* ui = engine->GetModule<UISystem>()) return ui;
    UISystem* ui = engine->AddModule(std::make_unique<UISystem>());
    // Takes the renderer's size at once, so a system made in the middle of a frame does not lay
    // out with the default size.
    ui->BeginFrame();
    return ui;
}

void UISystem::BeginFrame() {
    if (Graphics* g = Graphics::current()) SetScreenSize(g->screenWidth(), g->screenHeight());
}

UISystem* UISystem::Find() {
    Engine* engine = Engine::current();
    return engine ? engine->GetModule<UISystem>() : nullptr;
}

void UISystem::SetScreenSize(int width, int height) {
    width_ = std::max(1, width);
    height_ = std::max(1, height);
}

void UISystem::Register(Canvas& canvas) {
    // A canvas already listed keeps its serial, and so its place among canvases of equal
    // sortingOrder. Unregistering and registering again gives it a new serial, which draws it
    // above them.
    for (auto& c : canvases_)
        if (c.get() == &canvas) return;
    canvas.enableSerial = nextSerial_++;
    canvases_.emplace_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UISystem::SortedCanvases() {
    // Dead references must go first, as the loop below dereferences each one.
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    // A nested canvas is left out because the walk from its root already visits its object;
    // listing it too would draw it twice.
    for (auto& c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial < b->enableSerial;
    });
    return out;
}

// May be called again for the same component: the single slots are just overwritten and a graphic
// already listed is not added twice.
void UISystem::Track(Component& c) {
    UISystem* ui = Get();
    if (!ui || !c.gameObject()) return;
    GameObject* go = c.gameObject();
    ObjectParts& parts = ui->parts_[go];
    if (auto* rt = dynamic_cast<RectTransform*>(&c))
        parts.rect = rt;
    else if (auto* group = dynamic_cast<CanvasGroup*>(&c))
        parts.group = group;
    else if (auto* mask = dynamic_cast<RectMask2D*>(&c))
        parts.mask = mask;
    else if (auto* g = dynamic_cast<Graphic*>(&c)) {
        if (std::find(parts.graphics.begin(), parts.graphics.end(), g) == parts.graphics.end()) {
            parts.graphics.push_back(g);
            // Draw in component order, whatever the order of enabling.
            auto index = [go](const Graphic* x) {
                const auto& all = go->components();
                for (size_t i = 0; i < all.size(); ++i)
                    if (all[i].get() == x) return i;
                return all.size();
            };
            std::stable_sort(
                parts.graphics.begin(), parts.graphics.end(),
                [&](const Graphic* a, const Graphic* b) { return index(a) < index(b); });
        }
    }
}

// Uses Find so that disabling a component never creates the system. A slot is cleared only if it
// still holds this component, so a replacement tracked since then stays.
void UISystem::Untrack(Component& c) {
    UISystem* ui = Find();
    if (!ui || !c.gameObject()) return;
    auto it = ui->parts_.find(c.gameObject());
    if (it == ui->parts_.end()) return;
    ObjectParts& parts = it->second;
    if (parts.rect == &c) parts.rect = nullptr;
    if (parts.group == &c) parts.group = nullptr;
    if (parts.mask == &c) parts.mask = nullptr;
    std::erase(parts.graphics, &c);
    // Drops the record once nothing is left in it, so the map keeps no raw pointer key for an
    // object without tracked parts.
    if (!parts.rect && !parts.group && !parts.mask && parts.graphics.empty()) ui->parts_.erase(it);
}

const UISystem::ObjectParts* UISystem::PartsOf(const GameObject& go) const {
    auto it = parts_.find(&go);
    return it == parts_.end() ? nullptr : &it->second;
}

// Starts from a copy of the parent's node, so an object without UI parts passes its parent's
// rectangle, transform, alpha and clip on to its children unchanged. The root skips the rectangle
// step because Walk has already set it from the canvas.
UISystem::Node UISystem::NodeFor(GameObject& go, const Node& parent, bool isRoot) {
    Node node = parent;
    const ObjectParts* parts = PartsOf(go);
    if (!parts) return node;
    if (!isRoot && parts->rect) {
        node.rect = parts->rect->RectIn(parent.rect);
        node.toScreen = parent.toScreen * parts->rect->LocalToParent(parent.rect);
    }
    if (CanvasGroup* group = parts->group) {
        // NaN or infinity counts as opaque, since it would otherwise spread to every descendant. A
        // group of 0.5 inside one of 0.5 gives 0.25, or 0.5 if it ignores parent groups.
        float a = std::isfinite(group->alpha) ? Mathf::Clamp01(group->alpha) : 1.0f;
        if (group->ignoreParentGroups) {
            node.alpha = a;
            node.blocksRaycasts = group->blocksRaycasts;
        } else {
            node.alpha *= a;
            node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
        }
    }
    // Runs after the rectangle step because it needs this object's own bounds; the object's own
    // graphics are clipped as well. Clips are kept in screen pixels, so nested masks with
    // different transforms can be intersected directly.
    if (parts->mask) {
        Rect bounds = ScreenBounds(node.toScreen, node.rect);
        node.clip = node.clip ? Intersect(*node.clip, bounds) : bounds;
    }
    return node;
}

void UISystem::WalkChildren(
    GameObject& go, const Node& node,
    const std::function<void(GameObject&, const Node&, const ObjectParts*)>& visit) {
    Transform* t = go.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        // Skipping the child here also skips everything below it.
        if (!child->activeSelf() || !child->isLive()) continue;
        Node childNode = NodeFor(*child, node, false);
        // Visiting before descending puts children over their parent, and later siblings over
        // earlier ones.
        visit(*child, childNode, PartsOf(*child));
        WalkChildren(*child, childNode, visit);
    }
}

void UISystem::Walk(
    Canvas& canvas,
    const std::function<void(GameObject&, const Node&, const ObjectParts*)>& visit) {
    GameObject& root = *canvas.gameObject();
    Node node;
    node.rect = canvas.rootRect();
    node.toScreen = canvas.CanvasToScreen();
    node = NodeFor(root, node, true);
    visit(root, node, PartsOf(root));
    WalkChildren(root, node, visit);
}

// The returned list is the system's own and is overwritten by the next call.
const UIDrawList& UISystem::BuildDrawList(int width, int height) {
    list_.Clear();
    list_.screenWidth = std::max(1, width);
    list_.screenHeight = std::max(1, height);
    BuildInto(list_);
    return list_;
}

namespace {

// Four bands just outside the element's rectangle, a fixed number of screen
// pixels wide whatever the canvas scale.
void AddFocusOutline(UIMeshBuilder& builder, const Rect& r, float pixelsPerUnit, float alpha) {
    // Converts pixels to element units: at 2 pixels per unit, a 4-pixel outline would be 2 units
    // wide.
    const float w = Graphic::kFocusOutlinePixels / (pixelsPerUnit > 0 ? pixelsPerUnit : 1.0f);
    builder.SetColorMultiplier(Color(1, 1, 1, alpha));
    const Color c = Graphic::kFocusOutlineColor;
    const Rect uv(0, 0, 1, 1);
    const float x0 = r.xMin() - w, x1 = r.xMax() + w, y0 = r.yMin() - w, y1 = r.yMax() + w;
    // The top and bottom bands include the corners and the side bands stop at the rectangle's
    // edges, so no two bands overlap and blend twice.
    builder.AddRect(Rect::MinMaxRect(x0, r.yMax(), x1, y1), uv, c, nullptr);
    builder.AddRect(Rect::MinMaxRect(x0, y0, x1, r.yMin()), uv, c, nullptr);
    builder.AddRect(Rect::MinMaxRect(x0, r.yMin(), r.xMin(), r.yMax()), uv, c, nullptr);
    builder.AddRect(Rect::MinMaxRect(r.xMax(), r.yMin(), x1, r.yMax()), uv, c, nullptr);
}

}

void UISystem::BuildInto(UIDrawList& list) {
    SetScreenSize(list.screenWidth, list.screenHeight);
    // Writes the clamped size back, so the list and the layout agree even if a zero size came in.
    list.screenWidth = width_;
    list.screenHeight = height_;
    UIMeshBuilder builder(list);
    float screenH = static_cast<float>(height_);
    for (Canvas* canvas : SortedCanvases()) {
        Walk(*canvas, [&](GameObject&, const Node& node, const ObjectParts* parts) {
            // Skips only this object's graphics. The walk still reaches its children, where a
            // group that ignores parent groups can be visible again.
            if (node.alpha <= 0 || !parts) return;
            for (Graphic* g : parts->graphics) {
                // The state is set anew for each graphic, because the focus outline of the one
                // before replaces the colour multiplier.
                builder.SetTransform(node.toScreen);
                builder.SetColorMultiplier(g->tint() * Color(1, 1, 1, node.alpha));
                // The top edge in y-up space becomes the rectangle's y: on a screen 720 high, a
                // clip from y 100 to 150 starts at 720 - 150 = 570.
                if (node.clip)
                    builder.SetClip(Rect(node.clip->x, screenH - node.clip->yMax(),
                                         node.clip->width, node.clip->height));
                else
                    builder.SetClip(std::nullopt);
                // The determinant is the area scale, so its root is the mean pixels per unit:
                // scales of 4 and 1 give 2. The absolute value covers mirrored elements, whose
                // determinant is negative.
                float ppu = std::sqrt(std::abs(node.toScreen.determinant()));
                g->Populate(builder, node.rect, ppu > 0 ? ppu : 1.0f);
                if (g->focusOutline()) AddFocusOutline(builder, node.rect, ppu, node.alpha);
            }
        });
    }
}

void UISystem::Raycast(const Vector2& point, std::vector<RaycastResult>& out) {
    out.clear();
    for (Canvas* canvas : SortedCanvases()) {
        Walk(*canvas, [&](GameObject& go, const Node& node, const ObjectParts* parts) {
            if (!node.blocksRaycasts || !parts) return;
            // Both the clip and the point are in y-up screen pixels, so no flip is needed here.
            if (node.clip && !node.clip->Contains(point)) return;
            for (Graphic* g : parts->graphics) {
                if (!g->raycastTarget) continue;
                // An element scaled to zero on an axis has no inverse, so the point cannot be
                // mapped into its space and it takes no hit.
                if (!node.toScreen.invertible()) continue;
                Vector2 local = node.toScreen.Inverse().Apply(point);
                if (!g->HitTest(local, node.rect)) continue;
                out.push_back({g, &go, canvas->sortingOrder, point});
            }
        });
    }
    // Hits were collected in drawing order, so reversing them puts the topmost first, across
    // canvases as well as within one.
    std::reverse(out.begin(), out.end());
}

}
