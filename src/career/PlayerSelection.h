#pragma once

#include <string>
#include <vector>

#include "career/PlayerInfo.h"
#include "platform/core/Behaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace leanline {

// The career's bike selection: one bike at a time on the display spot with its
// price (locked) or the play button (owned), three bars from its tuning, next
// and previous, buying with career coins, back. The bike shown is the record's
// `currentPlayer`, the bike the next race gives the player.
class PlayerSelection : public engine::Behaviour {
public:
    static constexpr const char* kTypeName = "PlayerSelection";
    static constexpr int kAdSceneIndex = 1;
    static constexpr const char* kNotEnoughCoins = "Not enough coins yet!";

    std::string nextSceneName;
    std::string previousSceneName;
    std::vector<PlayerInfo> players;
    engine::Ref<engine::Transform> dropPosition;
    engine::Ref<engine::ui::Text> availableCoinsText;
    engine::Ref<engine::ui::Button> nextPlayerBtn;
    engine::Ref<engine::ui::Button> prevPlayerBtn;
    engine::Ref<engine::ui::Button> buyBtn;
    engine::Ref<engine::ui::Button> playBtn;
    // Has a text among its descendants for the price.
    engine::Ref<engine::GameObject> priceTag;
    engine::Ref<engine::GameObject> lockedIndicator;
    // Optional: the bike's name.
    engine::Ref<engine::ui::Text> bikeNameText;
    engine::Ref<engine::GameObject> loadingScreen;
    engine::Ref<engine::ui::Image> loadingBarFg;
    engine::Ref<engine::ui::Text> loadingPercentageText;  // optional
    engine::Ref<engine::ui::Image> speedFillBar;
    engine::Ref<engine::ui::Image> accelerationFillBar;
    engine::Ref<engine::ui::Image> handlingFillBar;
    // Seconds between tries of a save that failed.
    float saveRetrySeconds = 2.0f;

    static void Reflect(engine::FieldList<PlayerSelection>& f);

    void Start() override;
    void Update() override;

    void NextPlayer();
    void PreviousPlayer();
    void BuyCurrentPlayerWithCoins();
    void PlayBtnClick();
    void BackBtnClick();

    int currentPlayerIndex() const { return currentPlayerIndex_; }

private:
    void RefreshScreen();
    // Writes the lock states into the record and saves it; a failed save is
    // logged and tried again every `saveRetrySeconds` until it succeeds.
    void StoreBikeList();
    void Save();
    void Load(const std::string& scene);

    int currentPlayerIndex_ = 0;
    float retryAt_ = -1.0f;
};

}
