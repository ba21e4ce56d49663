/*
 * Runs the bike selection screen over the career record that GameDataManager holds. Start computes
 * the bars, reconciles the authored bikes with the saved lock list and draws the screen. The
 * buttons then step one index or clear one lock and call RefreshScreen, which clamps the index,
 * redraws and writes it into the record. Lock states exist twice, in `players` for display and in
 * the record's list for the file, so a change has to reach both. A failed Save sets a retry time
 * that Update polls.
 */
#include "career/PlayerSelection.h"

#include <algorithm>

#include "career/BikeRoster.h"
#include "career/BikeStats.h"
#include "career/GameDataManager.h"
#include "career/Helper.h"
#include "career/LoadingRoutine.h"
#include "career/ScreenFader.h"
#include "career/StartupAds.h"
#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "race/RaceAnalyticsSeam.h"

namespace leanline {

namespace {

// The event is dropped when no analytics hook is installed.
void LogEvent(const std::string& name) {
    if (RaceAnalyticsSeam::logEvent) RaceAnalyticsSeam::logEvent(name, "", "");
}

// An unset reference is skipped, so a scene may leave the widget out. The whole object is
// switched, not just the button component.
void Show(const engine::Ref<engine::ui::Button>& button, bool shown) {
    if (button) button->gameObject()->SetActive(shown);
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

}

void PlayerSelection::Reflect(engine::FieldList<PlayerSelection>& f) {
    f.Field("nextSceneName", &PlayerSelection::nextSceneName);
    f.Field("previousSceneName", &PlayerSelection::previousSceneName);
    f.Field("players", &PlayerSelection::players);
    f.Field("dropPosition", &PlayerSelection::dropPosition);
    f.Field("availableCoinsText", &PlayerSelection::availableCoinsText);
    f.Field("nextPlayerBtn", &PlayerSelection::nextPlayerBtn);
    f.Field("prevPlayerBtn", &PlayerSelection::prevPlayerBtn);
    f.Field("buyBtn", &PlayerSelection::buyBtn);
    f.Field("playBtn", &PlayerSelection::playBtn);
    f.Field("priceTag", &PlayerSelection::priceTag);
    f.Field("lockedIndicator", &PlayerSelection::lockedIndicator);
    f.Field("bikeNameText", &PlayerSelection::bikeNameText);
    f.Field("loadingScreen", &PlayerSelection::loadingScreen);
    f.Field("loadingBarFg", &PlayerSelection::loadingBarFg);
    f.Field("loadingPercentageText", &PlayerSelection::loadingPercentageText);
    f.Field("speedFillBar", &PlayerSelection::speedFillBar);
    f.Field("accelerationFillBar", &PlayerSelection::accelerationFillBar);
    f.Field("handlingFillBar", &PlayerSelection::handlingFillBar);
    f.Field("saveRetrySeconds", &PlayerSelection::saveRetrySeconds).Range(0.1f, 60.0f).Unit("s");
}

// The order matters: bars and merged locks go into `players` first, because both StoreBikeList and
// RefreshScreen read them from there.
void PlayerSelection::Start() {
    if (ScreenFader* fader = ScreenFader::Instance()) fader->FadeOut(1.0f, nullptr, true);
    for (PlayerInfo& bike : players) {
        // A bike without a usable template keeps the bar values authored in the scene.
        if (!bike.bikeTemplate || !bike.bikeTemplate->root()) continue;
        const BikeStats stats = BikeStats::Of(*bike.bikeTemplate->root());
        bike.speed = stats.speed;
        bike.acceleration = stats.acceleration;
        bike.handling = stats.handling;
    }

    GameData& record = GameDataManager::Instance().gameData;
    if (players.empty()) {
        // A screen without bikes leaves the saved list as it is.
        engine::Debug::LogWarning("PlayerSelection: no bikes are authored on this screen");
        // With no bikes this updates only the coin text; the ad request and the start event below
        // are not reached.
        RefreshScreen();
        return;
    }
    std::vector<PlayerSaveableData> authored;
    for (const PlayerInfo& bike : players)
        authored.push_back({bike.name, bike.isLocked});
    std::vector<std::string> dropped;
    const std::vector<PlayerSaveableData> merged =
        BikeRoster::Merge(authored, record.playersData, &dropped);
    for (const std::string& name : dropped)
        engine::Debug::LogWarning("The saved bike \"" + name +
                                  "\" is not in this build; its entry is dropped");
    // Entries are matched by position, so this relies on Merge returning one entry per authored
    // bike in the authored order.
    for (std::size_t i = 0; i < players.size(); ++i)
        players[i].isLocked = merged[i].isLocked;
    // Written only when the record has no list yet or the merge changed it, so reopening an
    // unchanged screen causes no save.
    if (!record.playersData || *record.playersData != merged) StoreBikeList();

    RefreshScreen();
    StartupAds::ShowInterstitial(kAdSceneIndex);
    LogEvent("player_selection_start");
}

void PlayerSelection::Update() {
    // A negative `retryAt_` means no retry is pending. Unscaled time keeps the retries going while
    // game time is stopped.
    if (retryAt_ < 0.0f || engine::Time::unscaledTime() < retryAt_) return;
    Save();
}

// Replaces the record's whole list with one built from `players`, so the locks there must be up to
// date before the call.
void PlayerSelection::StoreBikeList() {
    std::vector<PlayerSaveableData> list;
    for (const PlayerInfo& bike : players)
        list.push_back({bike.name, bike.isLocked});
    GameDataManager::Instance().gameData.playersData = std::move(list);
    Save();
}

// `retryAt_` doubles as the failure flag: it is negative after a success and holds the time of the
// next try after a failure. The warning is therefore logged only for the first failure in a row,
// and the recovery message only when a failure came before.
void PlayerSelection::Save() {
    if (GameDataManager::Instance().SaveProgress()) {
        if (retryAt_ >= 0.0f) engine::Debug::Log("The career record is saved again");
        retryAt_ = -1.0f;
        return;
    }
    // The record in memory holds the change; the file gets it at the next try.
    if (retryAt_ < 0.0f)
        engine::Debug::LogWarning("The career record could not be saved; trying again every " +
                                  std::to_string(saveRetrySeconds) + " s");
    // Set after the test above, which needs the old value. With the default of 2 s, a failure at
    // 10 s sets 12, and Update saves again in the first frame at or after that.
    retryAt_ = static_cast<float>(engine::Time::unscaledTime()) + saveRetrySeconds;
}

// Redraws everything from `players` and the index, so callers change those first and then call
// this. Unset widgets are skipped one by one.
void PlayerSelection::RefreshScreen() {
    GameData& record = GameDataManager::Instance().gameData;
    if (availableCoinsText) availableCoinsText->text = std::to_string(record.coins);
    if (players.empty()) return;
    const int last = static_cast<int>(players.size()) - 1;
    // NextPlayer and PreviousPlayer step without a bounds check and this line brings the index
    // back: with three bikes, a step from 2 gives 3, which becomes 2 again.
    currentPlayerIndex_ = std::clamp(currentPlayerIndex_, 0, last);

    for (std::size_t i = 0; i < players.size(); ++i) {
        engine::GameObject* model = players[i].playerObject.get();
        if (!model) continue;
        const bool current = static_cast<int>(i) == currentPlayerIndex_;
        model->SetActive(current);
        if (current && dropPosition) model->transform()->SetPosition(dropPosition->position());
    }

    // With three bikes, index 0 shows only next, 1 shows both and 2 shows only previous. With a
    // single bike, index 0 is also the last, so this block and the following one both run and both
    // buttons end up hidden.
    if (currentPlayerIndex_ == 0) {
        Show(prevPlayerBtn, false);
        if (last > 0) Show(nextPlayerBtn, true);
    }
    if (currentPlayerIndex_ == last) {
        Show(nextPlayerBtn, false);
        if (last > 0) Show(prevPlayerBtn, true);
    }
    if (currentPlayerIndex_ > 0 && currentPlayerIndex_ < last) {
        Show(prevPlayerBtn, true);
        Show(nextPlayerBtn, true);
    }

    const PlayerInfo& bike = players[static_cast<std::size_t>(currentPlayerIndex_)];
    Show(lockedIndicator, bike.isLocked);
    Show(buyBtn, bike.isLocked);
    Show(priceTag, bike.isLocked);
    Show(playBtn, !bike.isLocked);
    if (bike.isLocked && priceTag)
        if (auto* price = priceTag->GetComponentInChildren<engine::ui::Text>(true))
            price->text = std::to_string(bike.coinsPrice);
    if (bikeNameText) bikeNameText->text = bike.name;
    if (speedFillBar) speedFillBar->fillAmount = bike.speed;
    if (accelerationFillBar) accelerationFillBar->fillAmount = bike.acceleration;
    if (handlingFillBar) handlingFillBar->fillAmount = bike.handling;
    // Changes only the record in memory. Browsing writes no file; the choice reaches it with the
    // next save that succeeds.
    record.currentPlayer = currentPlayerIndex_;
}

void PlayerSelection::NextPlayer() {
    ++currentPlayerIndex_;
    RefreshScreen();
}

void PlayerSelection::PreviousPlayer() {
    --currentPlayerIndex_;
    RefreshScreen();
}

void PlayerSelection::BuyCurrentPlayerWithCoins() {
    // Without bikes there is no element to index below.
    if (players.empty()) return;
    GameData& record = GameDataManager::Instance().gameData;
    const PlayerInfo& bike = players[static_cast<std::size_t>(currentPlayerIndex_)];
    // The bike is passed by index, not by name, so the record's list must keep the order of
    // `players`, as StoreBikeList builds it.
    switch (BikeRoster::Buy(record, currentPlayerIndex_, bike.coinsPrice)) {
        case BikeRoster::Purchase::NotEnoughCoins:
            engine::Debug::Log(kNotEnoughCoins);
            return;
        case BikeRoster::Purchase::Bought:
            // Buy works on the record alone; the copy in `players` is what RefreshScreen reads to
            // swap the buy button for play.
            players[static_cast<std::size_t>(currentPlayerIndex_)].isLocked = false;
            // Coins and lock reached the record together; the save follows at once.
            Save();
            // Must come before the focus moves, as this is what makes the play button visible.
            RefreshScreen();
            // The buy button is gone: keyboard and game pad go on with play.
            if (playBtn) Helper::SelectFirstButton(playBtn->gameObject());
            return;
        // Neither case changes the record's display, so there is nothing to save or redraw.
        case BikeRoster::Purchase::AlreadyOwned:
        case BikeRoster::Purchase::NoSuchBike:
            return;
    }
}

// The event carries the zero-based index: the third bike is logged as "selected_player_2".
void PlayerSelection::PlayBtnClick() {
    Load(nextSceneName);
    LogEvent("selected_player_" + std::to_string(currentPlayerIndex_));
}

void PlayerSelection::BackBtnClick() {
    Load(previousSceneName);
}

// Play and back both leave through this coroutine, so they share the same loading screen, bar and
// percentage text.
void PlayerSelection::Load(const std::string& scene) {
    StartCoroutine(
        LoadSceneWithProgress(scene, {loadingScreen, loadingBarFg, loadingPercentageText}));
}

}
