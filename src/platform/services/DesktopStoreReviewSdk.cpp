/*
 * Runs a review flow with a dialog built from UI objects in code. LaunchReviewFlow keeps the
 * caller's callback and opens the dialog; either button leads to Close, which removes it and
 * queues the callback. An empty string passed to Done means success, any other text is the error.
 * Callbacks are delivered when EndFrame runs the queue.
 */
#include "platform/services/DesktopStoreReviewSdk.h"

#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

// One address for the whole process, shared by every instance; it is empty until SetStorePage is
// called.
std::string& StorePage() {
    static std::string url;
    return url;
}

GameObject* Box(const std::string& name, GameObject* parent, Vector2 anchor, Vector2 position,
                Vector2 size, const Color& color) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<ui::RectTransform>();
    // Equal anchors pin the box to one point of its parent, and the central pivot makes position
    // the offset of its centre. The 70 high title at -60 from the top edge thus covers 25 to 95
    // below it.
    rt->anchorMin = rt->anchorMax = anchor;
    rt->pivot = {0.5f, 0.5f};
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    go->AddComponent<ui::Image>()->color = color;
    return go;
}

void Caption(GameObject* parent, const std::string& text, int size) {
    GameObject* go = GameObject::Create("Text", parent);
    auto* rt = go->AddComponent<ui::RectTransform>();
    // Anchors at opposite corners with no extra size make the text fill its parent.
    rt->anchorMin = Vector2::zero;
    rt->anchorMax = Vector2::one;
    rt->sizeDelta = Vector2::zero;
    auto* t = go->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = Color::white;
    t->alignment = TextAnchor::MiddleCenter;
    // Keeps the caption from taking the clicks meant for the button beneath it.
    t->raycastTarget = false;
}

}

DesktopStoreReviewSdk::~DesktopStoreReviewSdk() {
    // The button listeners capture this object, so the dialog must not outlive it. Without a world
    // there is nothing to destroy it in.
    if (World::current())
        if (GameObject* go = dialog_.get()) Object::DestroyImmediate(go);
}

void DesktopStoreReviewSdk::SetStorePage(std::string url) {
    StorePage() = std::move(url);
}

void DesktopStoreReviewSdk::RequestReviewFlow(Done done) {
    calls_.Post([done = std::move(done)] {
        if (done) done("");
    });
}

void DesktopStoreReviewSdk::LaunchReviewFlow(Done done) {
    // Only one dialog at a time, since launched_ holds a single callback. A refusal leaves the
    // open dialog and its callback untouched.
    if (dialog_ || !World::current()) {
        std::string error = dialog_ ? "a review dialog is already open" : "no screen";
        calls_.Post([done = std::move(done), error] {
            if (done) done(error);
        });
        return;
    }
    launched_ = std::move(done);
    GameObject* canvas = GameObject::Create("Store Review");
    // Keeps the dialog, and so the pending callback, alive across a scene change.
    World::current()->DontDestroyOnLoad(*canvas);
    canvas->AddComponent<ui::Canvas>()->sortingOrder = 32002;
    canvas->AddComponent<ui::RectTransform>();
    dialog_ = canvas;
    GameObject* plate = Box("Dialog", canvas, {0.5f, 0.5f}, Vector2::zero, {520, 240},
                            Color(0.12f, 0.14f, 0.2f, 0.98f));
    GameObject* title = Box("Title", plate, {0.5f, 1}, {0, -60}, {480, 70}, Color(0, 0, 0, 0));
    Caption(title, "Enjoying the game? Rate this game!", 26);
    GameObject* rate =
        Box("Rate Button", plate, {0.5f, 0}, {-120, 55}, {200, 60}, Color(0.2f, 0.6f, 0.3f, 1));
    rate->AddComponent<ui::Button>()->onClick.AddListener([this] { Close(true); });
    Caption(rate, "Rate now", 24);
    GameObject* later =
        Box("Later Button", plate, {0.5f, 0}, {120, 55}, {200, 60}, Color(0.35f, 0.37f, 0.42f, 1));
    later->AddComponent<ui::Button>()->onClick.AddListener([this] { Close(false); });
    Caption(later, "Not now", 24);
}

void DesktopStoreReviewSdk::Close(bool rate) {
    // A second close does nothing, so the callback is delivered once.
    if (!dialog_) return;
    Object::Destroy(dialog_.get());
    dialog_ = nullptr;
    if (rate && !StorePage().empty()) Application::OpenURL(StorePage());
    // Both buttons report the same empty string, so the caller cannot tell which was pressed.
    calls_.Post([done = std::move(launched_)] {
        if (done) done("");
    });
    // Moving from the callback need not leave it empty, so it is cleared explicitly.
    launched_ = nullptr;
}

void DesktopStoreReviewSdk::EndFrame() {
    calls_.Run(Time::realtimeSinceStartup());
}

}
