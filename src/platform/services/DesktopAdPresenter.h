#pragma once

#include <functional>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/math/Rect.h"

namespace engine {

namespace ui {
class Text;
}

// Where a banner sits on the screen.
enum class AdScreenAnchor { Top, TopLeft, TopRight, Bottom, BottomLeft, BottomRight };

// What the desktop ad services draw in place of an ad network's own views:
// a banner strip of the network's size at its screen edge, and full-screen
// panels for interstitials and rewarded videos with a close button. The panels
// are engine UI on canvases above everything and survive scene changes, as an
// ad network's views do. A rewarded panel counts down first; until it has
// finished, its button reads "Skip" and closing gives no reward. Main thread.
class DesktopAdPresenter {
public:
    // Canvas orders above any game canvas.
    static constexpr int kBannerSortingOrder = 32000;
    static constexpr int kPanelSortingOrder = 32001;

    explicit DesktopAdPresenter(std::string network);
    ~DesktopAdPresenter();
    DesktopAdPresenter(const DesktopAdPresenter&) = delete;
    DesktopAdPresenter& operator=(const DesktopAdPresenter&) = delete;

    // A strip of `width` × `height` pixels (width 0: the screen's width) at
    // `anchor`; replaces a banner shown before.
    void ShowBanner(float width, float height, AdScreenAnchor anchor, const std::string& label);
    void SetBannerVisible(bool visible);
    void DestroyBanner();
    bool bannerVisible() const;
    GameObject* bannerObject() const { return banner_.get(); }

    void ShowInterstitial(const std::string& label, std::function<void()> onClosed);
    // `onCompleted` when the countdown of `seconds` (unscaled) has run out,
    // `onClosed(completed)` when the player closes the panel.
    void ShowRewarded(const std::string& label, float seconds, std::function<void()> onCompleted,
                      std::function<void(bool completed)> onClosed);
    bool panelShown() const { return static_cast<bool>(panel_); }
    GameObject* panelObject() const { return panel_.get(); }
    // The panel's button as a click would press it.
    void PressClose();

    // Once per frame with the unscaled time: the rewarded countdown.
    void Update(double now);

private:
    GameObject* MakeCanvas(const std::string& name, int sortingOrder);
    GameObject* MakePanel(const std::string& kind, const std::string& label);
    void ClosePanel();
    void Uncover();

    std::string network_;
    Ref<GameObject> banner_;
    Ref<GameObject> panel_;
    Ref<ui::Text> countdownText_;
    Ref<ui::Text> buttonText_;
    std::function<void()> onInterstitialClosed_;
    std::function<void()> onRewardCompleted_;
    std::function<void(bool)> onRewardedClosed_;
    // The panel holds the game (Application::BeginCover) until it closes.
    bool covering_ = false;
    bool rewarded_ = false;
    bool completed_ = false;
    double countdownEnd_ = -1;  // unscaled seconds; <0 until the first Update
    float countdownSeconds_ = 0;
};

}
