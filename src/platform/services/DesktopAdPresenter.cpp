/*
 * Builds banners and full-screen ad panels out of UI objects and runs the rewarded countdown. Both
 * kinds of panel go through MakePanel, which replaces the panel before it and starts the cover
 * that holds the game, and a close press ends in ClosePanel, which lifts the cover and reports to
 * the caller. The rewarded_ flag tells the two kinds apart, and the countdown moves only while
 * Update is called with the time.
 */
#include "platform/services/DesktopAdPresenter.h"

#include <cmath>
#include <utility>

#include "platform/core/Application.h"
#include "platform/core/Object.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {

namespace {

ui::RectTransform* Place(GameObject* go, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot,
                         Vector2 position, Vector2 size) {
    auto* rt = go->AddComponent<ui::RectTransform>();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = position;
    rt->sizeDelta = size;
    return rt;
}

ui::Text* Label(GameObject* parent, const std::string& name, const std::string& text, int size,
                const Color& color) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, Vector2::zero, Vector2::one, {0.5f, 0.5f}, Vector2::zero, Vector2::zero);
    auto* t = go->AddComponent<ui::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    // Keeps the text out of pointer hits, so a click on a button's label reaches the button's
    // image below it.
    t->raycastTarget = false;
    return t;
}

// Gives the point as fractions of the screen, with y = 1 at the top. ShowBanner uses it as pivot
// as well as anchor, which puts the strip's own edge or corner on the screen's.
Vector2 AnchorPoint(AdScreenAnchor anchor) {
    switch (anchor) {
        case AdScreenAnchor::Top:
            return {0.5f, 1};
        case AdScreenAnchor::TopLeft:
            return {0, 1};
        case AdScreenAnchor::TopRight:
            return {1, 1};
        case AdScreenAnchor::Bottom:
            return {0.5f, 0};
        case AdScreenAnchor::BottomLeft:
            return {0, 0};
        case AdScreenAnchor::BottomRight:
            return {1, 0};
    }
    return {0.5f, 1};
}

// Clears the reference at once, so panelShown() and bannerVisible() are false as soon as this
// returns.
void DestroyObject(Ref<GameObject>& ref) {
    if (GameObject* go = ref.get()) Object::Destroy(go);
    ref = nullptr;
}

}

DesktopAdPresenter::DesktopAdPresenter(std::string network) : network_(std::move(network)) {}

// The close button's listener holds `this`, so the panel must not outlive the presenter. The close
// callbacks are not called from here. Uncover runs even without a world, so a cover that was begun
// is also ended.
DesktopAdPresenter::~DesktopAdPresenter() {
    // The views go with the service; the world may already be closing.
    if (World::current()) {
        if (GameObject* go = banner_.get()) Object::DestroyImmediate(go);
        if (GameObject* go = panel_.get()) Object::DestroyImmediate(go);
    }
    Uncover();
}

GameObject* DesktopAdPresenter::MakeCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::Create(name);
    if (World* world = World::current()) world->DontDestroyOnLoad(*go);
    go->AddComponent<ui::Canvas>()->sortingOrder = sortingOrder;
    go->AddComponent<ui::RectTransform>();
    return go;
}

void DesktopAdPresenter::ShowBanner(float width, float height, AdScreenAnchor anchor,
                                    const std::string& label) {
    // Comes before the world check: without a world the old banner is dropped and no new one
    // appears.
    DestroyBanner();
    if (!World::current()) return;
    GameObject* canvas = MakeCanvas(network_ + " Banner", kBannerSortingOrder);
    banner_ = canvas;
    GameObject* strip = GameObject::Create("Strip", canvas);
    Vector2 at = AnchorPoint(anchor);
    // Without a width the anchors span the screen from x = 0 to 1 and the size adds nothing to
    // that. For Bottom and height 50 the strip gets anchors {0, 0} and {1, 0}, pivot {0.5, 0} and
    // size {0, 50}.
    if (width <= 0)
        Place(strip, {0, at.y}, {1, at.y}, at, Vector2::zero, {0, height});
    else
        Place(strip, at, at, at, Vector2::zero, {width, height});
    auto* back = strip->AddComponent<ui::Image>();
    back->color = Color(0.95f, 0.77f, 0.2f, 1);
    // The font is 30% of the strip's height but at least 10: height 50 gives 15, while height 20
    // would give 6 and is raised to 10.
    Label(strip, "Label", label, static_cast<int>(std::max(10.0f, std::round(height * 0.3f))),
          Color(0.1f, 0.1f, 0.12f, 1));
}

void DesktopAdPresenter::SetBannerVisible(bool visible) {
    if (GameObject* go = banner_.get()) go->SetActive(visible);
}

void DesktopAdPresenter::DestroyBanner() {
    DestroyObject(banner_);
}

bool DesktopAdPresenter::bannerVisible() const {
    GameObject* go = banner_.get();
    return go && go->activeSelf();
}

GameObject* DesktopAdPresenter::MakePanel(const std::string& kind, const std::string& label) {
    // A panel still open is removed directly, not through ClosePanel, so the cover stays on during
    // the change.
    if (GameObject* old = panel_.get()) Object::DestroyImmediate(old);
    GameObject* canvas = MakeCanvas(network_ + " " + kind, kPanelSortingOrder);
    panel_ = canvas;
    // A network's full-screen ad takes the phone's screen from the game, which
    // stops behind it; without this a race ran on under the panel.
    if (!covering_) Application::BeginCover();
    // One BeginCover serves a whole run of panels: a replacement finds the flag set and skips the
    // call, matching the single EndCover in Uncover.
    covering_ = true;
    GameObject* back = GameObject::Create("Panel", canvas);
    Place(back, Vector2::zero, Vector2::one, {0.5f, 0.5f}, Vector2::zero, Vector2::zero);
    // A raycast target over the whole screen: nothing beneath takes the pointer.
    back->AddComponent<ui::Image>()->color = Color(0.06f, 0.07f, 0.1f, 0.97f);
    GameObject* title = GameObject::Create("Title", back);
    Place(title, {0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, 20}, {0, 80});
    Label(title, "Text", label, 40, Color::white);

    GameObject* button = GameObject::Create("Close Button", back);
    Place(button, Vector2::one, Vector2::one, Vector2::one, {-24, -24}, {160, 64});
    button->AddComponent<ui::Image>()->color = Color(0.85f, 0.22f, 0.2f, 1);
    button->AddComponent<ui::Button>()->onClick.AddListener([this] { PressClose(); });
    buttonText_ = Label(button, "Text", "Close", 28, Color::white);
    return back;
}

void DesktopAdPresenter::ShowInterstitial(const std::string& label,
                                          std::function<void()> onClosed) {
    if (!World::current()) return;
    MakePanel("Interstitial", label);
    // Makes ClosePanel take the interstitial branch and Update leave the panel alone.
    rewarded_ = false;
    countdownText_ = nullptr;
    onInterstitialClosed_ = std::move(onClosed);
}

void DesktopAdPresenter::ShowRewarded(const std::string& label, float seconds,
                                      std::function<void()> onCompleted,
                                      std::function<void(bool completed)> onClosed) {
    if (!World::current()) return;
    GameObject* back = MakePanel("Rewarded Video", label);
    GameObject* counter = GameObject::Create("Countdown", back);
    Place(counter, {0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, -10}, {0, 60});
    countdownText_ = Label(counter, "Text", "", 30, Color(0.95f, 0.77f, 0.2f, 1));
    if (ui::Text* t = buttonText_.get()) t->text = "Skip";
    rewarded_ = true;
    completed_ = false;
    // A negative length counts as 0. The Update call below then completes the reward at once, so
    // onCompleted can run before ShowRewarded returns.
    countdownSeconds_ = std::max(0.0f, seconds);
    countdownEnd_ = -1;
    onRewardCompleted_ = std::move(onCompleted);
    onRewardedClosed_ = std::move(onClosed);
    // A negative time means no clock reading yet: it fills in the first text, such as "Reward in 5
    // s", without starting the countdown.
    Update(-1);
}

void DesktopAdPresenter::Update(double now) {
    if (covering_ && !panel_) Uncover();  // the panel went with something else
    if (!rewarded_ || completed_ || !panel_) return;
    // The first real time fixes the end, so the full length runs from the first frame, not from
    // the request. With 5 seconds and now = 12 the end is 17; at 14.5 there are 2.5 left, shown
    // rounded up as 3.
    if (now >= 0 && countdownEnd_ < 0) countdownEnd_ = now + countdownSeconds_;
    double left = countdownEnd_ < 0 ? countdownSeconds_ : countdownEnd_ - now;
    if (left > 0) {
        if (ui::Text* t = countdownText_.get())
            t->text = "Reward in " + std::to_string(static_cast<int>(std::ceil(left))) + " s";
        return;
    }
    // Set before the callback, so a further Update returns early and the reward is given once per
    // panel.
    completed_ = true;
    if (ui::Text* t = countdownText_.get()) t->text = "Reward earned";
    if (ui::Text* t = buttonText_.get()) t->text = "Close";
    if (onRewardCompleted_) onRewardCompleted_();
}

void DesktopAdPresenter::PressClose() {
    // A second press finds no panel and does nothing, so the close callback runs once.
    if (!panel_) return;
    ClosePanel();
}

// Can be called repeatedly: the flag lets only the first call after a panel opened reach EndCover.
void DesktopAdPresenter::Uncover() {
    if (covering_) Application::EndCover();
    covering_ = false;
}

void DesktopAdPresenter::ClosePanel() {
    DestroyObject(panel_);
    Uncover();
    countdownText_ = nullptr;
    buttonText_ = nullptr;
    if (rewarded_) {
        rewarded_ = false;
        // Moved to a local before the call, so the callback can show another ad and store new
        // callbacks without overwriting the one running. By now the old panel and its cover are
        // gone.
        auto closed = std::move(onRewardedClosed_);
        onRewardCompleted_ = nullptr;
        if (closed) closed(completed_);
    } else {
        auto closed = std::move(onInterstitialClosed_);
        if (closed) closed();
    }
}

}
