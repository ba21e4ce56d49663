/*
 * Turns buttons and keys into calls on the replay manager and keeps the replay panel in step with
 * it. Update runs each frame: it shows or hides the replay buttons, swaps the touch controls out
 * while a replay is watched, refreshes the labels and then reads the keys. Buttons and keys end in
 * the same public methods, which look the manager up at each call and, apart from the status text,
 * do nothing when it is absent.
 */
#include "replay/ReplayControls.h"

#include "control/MobileControlManager.h"
#include "control/PlayerControl.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "race/RaceCameraSeam.h"
#include "race/RaceManager.h"
#include "race/RacePartners.h"
#include "replay/ReplayManager.h"
#include "replay/ReplayRules.h"

namespace leanline {

using engine::Input;
using engine::KeyCode;

namespace {

ReplayManager* Replay() {
    return ReplayManager::instance.get();
}

}

void ReplayControls::Reflect(engine::FieldList<ReplayControls>& f) {
    // The range ends at -1, short of 0, which the panel shows as paused.
    f.Field("rewindSpeed", &ReplayControls::rewindSpeed).Range(-100, -1);
    f.Field("replayButtons", &ReplayControls::replayButtons);
    f.Field("speedText", &ReplayControls::speedText);
    f.Field("statusText", &ReplayControls::statusText);
    f.Field("playPauseText", &ReplayControls::playPauseText);
}

void ReplayControls::Update() {
    const RaceManager* race = RaceManager::instance.get();
    ReplayManager* replay = Replay();
    const bool watching = race && race->_raceState == RaceState::Replay;
    const bool available = replay && replay->TotalFrames > 0;
    // Comparing with activeSelf first means SetActive is called only when the availability has
    // changed, not every frame.
    for (const auto& button : replayButtons)
        if (engine::GameObject* go = button.get(); go && go->activeSelf() != available)
            go->SetActive(available);
    // The touch riding controls would cover the replay; they return with the results.
    ShowTouchControls(!watching);
    if (replay && watching) {
        const float scale = engine::Time::timeScale();
        if (engine::ui::Text* t = speedText.get())
            t->text = ReplayRules::SpeedLabel(replay->PlaybackSpeed, scale);
        // Either a playback speed of 0 or a stopped clock counts as paused. The label names what a
        // press would do, not the current state.
        if (engine::ui::Text* t = playPauseText.get())
            t->text = replay->PlaybackSpeed == 0 || scale == 0.0f ? "PLAY" : "PAUSE";
    }
    if (race) Keys(watching);
}

void ReplayControls::Keys(bool watching) {
    // Dereferenced without a test: Update calls this only after it has found a race manager.
    const RaceManager& race = *RaceManager::instance;
    if (!watching) {
        // Outside the replay the only key is R, and only once the race is over for the player, so
        // it does nothing while riding.
        const bool over =
            race._raceState == RaceState::Complete || race._raceState == RaceState::KnockedOut;
        if (over && Input::GetKeyDown(KeyCode::R)) ViewReplay();
        return;
    }
    if (Input::GetKeyDown(KeyCode::Space)) PlayPause();
    if (Input::GetKeyDown(KeyCode::Home)) Restart();
    if (Input::GetKeyDown(KeyCode::LeftArrow)) Rewind();
    if (Input::GetKeyDown(KeyCode::DownArrow)) Slow();
    if (Input::GetKeyDown(KeyCode::RightArrow) || Input::GetKeyDown(KeyCode::Alpha2)) Fast(2);
    if (Input::GetKeyDown(KeyCode::UpArrow) || Input::GetKeyDown(KeyCode::Alpha4)) Fast(4);
    if (Input::GetKeyDown(KeyCode::V)) SwitchCamera();
    if (Input::GetKeyDown(KeyCode::S)) SaveReplay();
    if (Input::GetKeyDown(KeyCode::Escape) || Input::GetKeyDown(KeyCode::Backspace)) ExitReplay();
}

void ReplayControls::ShowTouchControls(bool show) {
    MobileControlManager* touch = MobileControlManager::instance.get();
    // Called every frame but acts only on a change: with the controls showing, touchHidden_ is
    // false and show is true, so it returns here. Without a touch manager the flag stays as it
    // was, and the switch is tried again next frame.
    if (!touch || touchHidden_ == !show) return;
    touchHidden_ = !show;
    if (show) {
        // A panel that no longer exists is skipped. The list is then emptied so that the next
        // replay collects its panels afresh.
        for (const auto& panel : hiddenTouch_)
            if (engine::GameObject* go = panel.get()) go->SetActive(true);
        hiddenTouch_.clear();
        return;
    }
    // Only the panels on screen are hidden, so the one of the other steering
    // mode stays hidden when they return.
    for (engine::Transform* child : touch->transform()->children())
        if (engine::GameObject* go = child->gameObject(); go->activeSelf()) {
            // Remembered before it is switched off, since this list is the only record of what to
            // bring back.
            hiddenTouch_.emplace_back(go);
            go->SetActive(false);
        }
}

void ReplayControls::ViewReplay() {
    if (ReplayManager* replay = Replay()) replay->ViewReplay();
    // Clears the message of an earlier save, so it does not appear to belong to this viewing.
    if (engine::ui::Text* t = statusText.get()) t->text.clear();
}

void ReplayControls::PlayPause() {
    if (ReplayManager* replay = Replay()) replay->PauseReplay();
}

void ReplayControls::Restart() {
    if (ReplayManager* replay = Replay()) replay->RestartReplay();
}

void ReplayControls::Rewind() {
    if (ReplayManager* replay = Replay()) replay->AdjustPlaybackSpeed(rewindSpeed);
}

void ReplayControls::Slow() {
    if (ReplayManager* replay = Replay()) replay->SlowMotion();
}

void ReplayControls::Fast(int speed) {
    if (ReplayManager* replay = Replay()) replay->AdjustPlaybackSpeed(speed);
}

void ReplayControls::SwitchCamera() {
    if (auto* cameras = FindRacePartner<RaceCameraSeam>()) cameras->SwicthBetweenReplayCameras();
}

void ReplayControls::SaveReplay() {
    ReplayManager* replay = Replay();
    if (!replay) return;
    std::optional<std::filesystem::path> saved = replay->SaveReplay();
    // Shows the file name alone, without its folder; an empty result from the manager becomes the
    // failure message.
    if (engine::ui::Text* t = statusText.get())
        t->text = saved ? "Saved " + saved->filename().string() : "Could not save the replay";
}

void ReplayControls::ExitReplay() {
    if (ReplayManager* replay = Replay()) replay->ExitReplay();
}

}
