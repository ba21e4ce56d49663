#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIMeshBuilder.h"

namespace engine::ui {

namespace {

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
    return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

}

UISystem* UISystem::Get() {
    Engine* engine = Engine::current();
    if (!engine) return nullptr;
    if (auto* ui = engine->GetModule<UISystem>()) return ui;
    return engine->AddModule(std::make_unique<UISystem>());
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
    for (auto& c : canvases_)
        if (c.get() == &canvas) return;
    canvas.enableSerial = nextSerial_++;
    canvases_.emplace_back(&canvas);
}

void UISystem::Unregister(Canvas& canvas) {
    std::erase_if(canvases_, [&](const Ref<Canvas>& c) { return !c || c.get() == &canvas; });
}

std::vector<Canvas*> UISystem::SortedCanvases() {
    std::erase_if(canvases_, [](const Ref<Canvas>& c) { return !c; });
    std::vector<Canvas*> out;
    for (auto& c : canvases_)
        if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c.get());
    std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSerial < b->enableSerial;
    });
    return out;
}

UISystem::Node UISystem::NodeFor(GameObject& go, const Node& parent, bool isRoot) {
    Node node = parent;
    if (!isRoot) {
        if (auto* rt = go.GetComponent<RectTransform>()) {
            node.rect = rt->RectIn(parent.rect);
            node.toScreen = parent.toScreen * rt->LocalToParent(parent.rect);
        }
    }
    if (auto* group = go.GetComponent<CanvasGroup>(); group && group->enabled()) {
        float a = std::isfinite(group->alpha) ? Mathf::Clamp01(group->alpha) : 1.0f;
        if (group->ignoreParentGroups) {
            node.alpha = a;
            node.blocksRaycasts = group->blocksRaycasts;
        } else {
            node.alpha *= a;
            node.blocksRaycasts = node.blocksRaycasts && group->blocksRaycasts;
        }
    }
    if (auto* mask = go.GetComponent<RectMask2D>(); mask && mask->enabled()) {
        Rect bounds = ScreenBounds(node.toScreen, node.rect);
        node.clip = node.clip ? Intersect(*node.clip, bounds) : bounds;
    }
    return node;
}

void UISystem::WalkChildren(GameObject& go, const Node& node,
                            const std::function<void(GameObject&, const Node&)>& visit) {
    Transform* t = go.transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* child = t->GetChild(i)->gameObject();
        if (!child->activeSelf() || !child->isLive()) continue;
        Node childNode = NodeFor(*child, node, false);
        visit(*child, childNode);
        WalkChildren(*child, childNode, visit);
    }
}

void UISystem::Walk(Canvas& canvas, const std::function<void(GameObject&, const Node&)>& visit) {
    GameObject& root = *canvas.gameObject();
    Node node;
    node.rect = canvas.rootRect();
    node.toScreen = canvas.CanvasToScreen();
    node = NodeFor(root, node, true);
    visit(root, node);
    WalkChildren(root, node, visit);
}

const UIDrawList& UISystem::BuildDrawList(int width, int height) {
    SetScreenSize(width, height);
    list_.Clear();
    list_.screenWidth = width_;
    list_.screenHeight = height_;
    UIMeshBuilder builder(list_);
    float screenH = static_cast<float>(height_);
    for (Canvas* canvas : SortedCanvases()) {
        Walk(*canvas, [&](GameObject& go, const Node& node) {
            if (node.alpha <= 0) return;
            for (auto& c : go.components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || !g->enabled()) continue;
                builder.SetTransform(node.toScreen);
                builder.SetColorMultiplier(g->tint() * Color(1, 1, 1, node.alpha));
                if (node.clip)
                    builder.SetClip(Rect(node.clip->x, screenH - node.clip->yMax(),
                                         node.clip->width, node.clip->height));
                else
                    builder.SetClip(std::nullopt);
                float ppu = std::sqrt(std::abs(node.toScreen.determinant()));
                g->Populate(builder, node.rect, ppu > 0 ? ppu : 1.0f);
            }
        });
    }
    return list_;
}

void UISystem::Raycast(const Vector2& point, std::vector<RaycastResult>& out) {
    out.clear();
    for (Canvas* canvas : SortedCanvases()) {
        Walk(*canvas, [&](GameObject& go, const Node& node) {
            if (!node.blocksRaycasts) return;
            if (node.clip && !node.clip->Contains(point)) return;
            for (auto& c : go.components()) {
                auto* g = dynamic_cast<Graphic*>(c.get());
                if (!g || !g->enabled() || !g->raycastTarget) continue;
                if (!node.toScreen.invertible()) continue;
                Vector2 local = node.toScreen.Inverse().Apply(point);
                if (!g->HitTest(local, node.rect)) continue;
                out.push_back({g, &go, canvas->sortingOrder, point});
            }
        });
    }
    std::reverse(out.begin(), out.end());
}

}
