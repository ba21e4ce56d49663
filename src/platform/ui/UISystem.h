#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Ref.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/render/UIDrawList.h"
#include "platform/ui/Affine2D.h"

namespace engine {
class Component;
class GameObject;
}

namespace engine::ui {

class Canvas;
class CanvasGroup;
class Graphic;
class RectMask2D;
class RectTransform;

// What a pointer hit: the graphic and its object, topmost first.
struct RaycastResult {
    Graphic* graphic = nullptr;
    GameObject* gameObject = nullptr;
    int sortingOrder = 0;
    Vector2 screenPosition;  // pixels, y up
};

// The UI of the running engine: the enabled canvases, their draw list and the
// pointer hit test. The application hooks it into the renderer once:
//   graphics->AddOverlayDrawer([](UIDrawList& list) { UISystem::Get()->BuildInto(list); });
// and the renderer then draws the UI after the cameras every frame; the event
// system hit-tests against the same layout.
//
// Layout is computed fresh on every call from the objects' current fields, so
// nothing has to be marked dirty.
class UISystem final : public EngineModule {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    // The running engine's UI system, made on first use.
    static UISystem* Get();
    // Without making one.
    static UISystem* Find();

    // Takes the renderer's screen size (when there is one), so the frame's hit
    // tests match what it draws.
    void BeginFrame() override;

    // Screen size in pixels used for layout and hit tests until the next call.
    void SetScreenSize(int width, int height);
    Vector2 screenSize() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }

    // Builds the frame's draw list for a screen of this size.
    const UIDrawList& BuildDrawList(int width, int height);
    // Appends the UI to a list the renderer hands over, at the list's screen
    // size (which becomes the layout size).
    void BuildInto(UIDrawList& list);
    const UIDrawList& BuildDrawList() { return BuildDrawList(width_, height_); }
    const UIDrawList& drawList() const { return list_; }

    // Raycast targets under a screen point (pixels, y up), topmost first.
    void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out);

    // Canvases in drawing order (lowest sortingOrder first).
    std::vector<Canvas*> SortedCanvases();
    void Register(Canvas& canvas);
    void Unregister(Canvas& canvas);

    // One element as the layout walk sees it.
    struct Node {
        Affine2D toScreen;  // element space to screen pixels, y up
        Rect rect;          // element space
        float alpha = 1;    // canvas group alpha
        bool blocksRaycasts = true;
        std::optional<Rect> clip;  // screen pixels, y up
    };
    // The UI components of one object, kept up to date by the components as
    // they are enabled and disabled, so the layout walk needs no type lookups.
    struct ObjectParts {
        RectTransform* rect = nullptr;
        CanvasGroup* group = nullptr;
        RectMask2D* mask = nullptr;
        std::vector<Graphic*> graphics;  // in component order
    };
    static void Track(Component& component);
    static void Untrack(Component& component);
    const ObjectParts* PartsOf(const GameObject& go) const;

    // Visits every active object of a canvas tree in drawing order (parents
    // before children).
    void Walk(Canvas& canvas,
              const std::function<void(GameObject&, const Node&, const ObjectParts*)>& visit);

private:
    void WalkChildren(
        GameObject& go, const Node& node,
        const std::function<void(GameObject&, const Node&, const ObjectParts*)>& visit);
    Node NodeFor(GameObject& go, const Node& parent, bool isRoot);

    std::unordered_map<const GameObject*, ObjectParts> parts_;

    std::vector<Ref<Canvas>> canvases_;
    int nextSerial_ = 1;
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
    UIDrawList list_;
};

}
