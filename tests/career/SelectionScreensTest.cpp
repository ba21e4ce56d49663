// The level grid and the bike selection, each on a small screen built here:
// locks and numbers, the first opening, buying, stepping through the bikes and
// a purchase whose save fails.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "career/GameDataFileHandler.h"
#include "career/GameDataManager.h"
#include "career/LevelSelection.h"
#include "career/PlayerSelection.h"
#include "career/StartupAds.h"
#include "platform/core/AtomicFile.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;
namespace ui = engine::ui;

// Each test builds its screen in code, and the first world step then opens it. Anything the screen
// should find in the game record must be set before that step. Requested adverts are noted in
// interstitials.
class SelectionScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        // The record is shared by the whole process. Resetting it before and after each test keeps
        // coins and purchases from leaking into the next.
        GameDataManager::ResetInstance();
        StartupAds::showInterstitial = [this](int index) { interstitials.push_back(index); };
    }
    void TearDown() override {
        // The hook captures this fixture, so it must be cleared before the fixture is destroyed.
        StartupAds::showInterstitial = nullptr;
        // Also ends a simulated crash when a test stopped early, so that later saves work.
        engine::SimulateCrashDuringAtomicWrites(std::nullopt);
        GameDataManager::ResetInstance();
    }
    template <class T>
    T* Add(GameObject* go) {
        return go->AddComponent<T>();
    }
    ui::Button* MakeButton(const std::string& name, GameObject* parent) {
        GameObject* go = world.Create(name, parent);
        Add<ui::Image>(go);
        return Add<ui::Button>(go);
    }

    // Six level buttons, each with its lock (first child) and its number.
    LevelSelection& MakeLevelGrid(bool useLocks) {
        GameObject* screen = world.Create("Levels");
        auto* grid = Add<LevelSelection>(screen);
        grid->useLocks = useLocks;
        for (int i = 0; i < 6; ++i) {
            ui::Button* button = MakeButton("Level " + std::to_string(i + 1), screen);
            // Made before the number so that it is child 0, which is where the tests look for the
            // lock.
            Add<ui::Image>(world.Create("Lock", button->gameObject()));
            Add<ui::Text>(world.Create("Number", button->gameObject()));
            grid->levelButtons.push_back(button);
        }
        grid->availableCoinsText = Add<ui::Text>(world.Create("Coins", screen));
        return *grid;
    }

    // One row of the bike list: its name, its price in coins and whether it starts locked.
    struct Bike {
        std::string name;
        int price;
        bool locked;
    };
    // Builds a screen with one model object per bike. The references must be filled in before the
    // first step, when the screen opens.
    PlayerSelection& MakeBikeScreen(const std::vector<Bike>& bikes) {
        GameObject* screen = world.Create("Bikes");
        auto* s = Add<PlayerSelection>(screen);
        for (const Bike& b : bikes) {
            PlayerInfo info;
            info.name = b.name;
            info.coinsPrice = b.price;
            info.isLocked = b.locked;
            info.playerObject = world.Create(b.name + " Model");
            s->players.push_back(info);
        }
        s->nextPlayerBtn = MakeButton("Next", screen);
        s->prevPlayerBtn = MakeButton("Previous", screen);
        s->buyBtn = MakeButton("Buy", screen);
        s->playBtn = MakeButton("Play", screen);
        s->priceTag = world.Create("Price Tag", screen);
        // The screen is given only the price tag, not this text, so it has to find the text below
        // the tag. The fixture keeps a pointer for reading the price.
        price = Add<ui::Text>(world.Create("Price", s->priceTag.get()));
        s->lockedIndicator = world.Create("Locked", screen);
        s->availableCoinsText = Add<ui::Text>(world.Create("Coins", screen));
        s->speedFillBar = Add<ui::Image>(world.Create("Speed", screen));
        return *s;
    }
    // Reads the button's own active flag, whatever the state of its parents.
    static bool Shown(const engine::Ref<ui::Button>& b) { return b->gameObject()->activeSelf(); }

    engine::test::TestWorld world;
    std::vector<int> interstitials;
    ui::Text* price = nullptr;
};

TEST_F(SelectionScreensTest, ThreeOfSixLevelsOpenAndNumbered) {
    GameDataManager::Instance().gameData.unlockedLevels = 3;
    LevelSelection& grid = MakeLevelGrid(true);
    world.Step();
    // With three levels unlocked, index 2 is the last open one and shows "3". Index 3 is the first
    // locked one: its lock is visible, its number is empty and it has no click listener.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i);
        ui::Button* button = grid.levelButtons[static_cast<std::size_t>(i)].get();
        const bool open = i < 3;
        EXPECT_EQ(button->interactable, open);
        EXPECT_EQ(button->gameObject()->transform()->GetChild(0)->gameObject()->activeSelf(),
                  !open);
        // The true argument includes inactive objects in the search.
        EXPECT_EQ(button->GetComponentInChildren<ui::Text>(true)->text,
                  open ? std::to_string(i + 1) : "");
        EXPECT_EQ(button->onClick.listenerCount(), open ? 1 : 0);
    }
    // A fresh record starts with 100 coins, which the prices in the bike tests build on.
    EXPECT_EQ(grid.availableCoinsText->text, "100");
    // Opening the grid asks for advert 2 exactly once. The bike screen asks for advert 1.
    EXPECT_EQ(interstitials, std::vector<int>{2});
}

// The record is left as it starts. With useLocks off, the number of unlocked levels plays no part.
TEST_F(SelectionScreensTest, WithoutLocksEveryLevelIsOpen) {
    LevelSelection& grid = MakeLevelGrid(false);
    world.Step();
    for (const auto& button : grid.levelButtons) {
        EXPECT_TRUE(button->interactable);
        EXPECT_FALSE(button->gameObject()->transform()->GetChild(0)->gameObject()->activeSelf());
    }
}

TEST_F(SelectionScreensTest, TheFirstOpeningShowsTheFreeBikeWithPlayAndStoresTheList) {
    PlayerSelection& s = MakeBikeScreen({{"SportBike", 0, false}, {"TourerBike", 100, true}});
    world.Step();
    EXPECT_TRUE(Shown(s.playBtn));
    EXPECT_FALSE(Shown(s.buyBtn));
    EXPECT_FALSE(s.priceTag->activeSelf());
    // The first bike has nothing before it, so only the next button shows.
    EXPECT_FALSE(Shown(s.prevPlayerBtn));
    EXPECT_TRUE(Shown(s.nextPlayerBtn));
    EXPECT_TRUE(s.players[0].playerObject->activeSelf());
    EXPECT_FALSE(s.players[1].playerObject->activeSelf());
    // Read back from the file rather than from memory, which proves that opening the screen saved
    // the list.
    auto saved = GameDataFileHandler::LocalReadGameData();
    ASSERT_TRUE(saved && saved->playersData);
    EXPECT_EQ(*saved->playersData,
              (std::vector<PlayerSaveableData>{{"SportBike", false}, {"TourerBike", true}}));
    EXPECT_EQ(interstitials, std::vector<int>{1});
}

TEST_F(SelectionScreensTest, ALockedBikeShowsItsPriceAndBuyingAt100With100LeavesNothing) {
    PlayerSelection& s = MakeBikeScreen({{"SportBike", 0, false}, {"TourerBike", 100, true}});
    world.Step();
    // Moves to index 1, the last bike, so the next button goes and the previous one appears.
    s.NextPlayer();
    EXPECT_TRUE(Shown(s.buyBtn));
    EXPECT_FALSE(Shown(s.playBtn));
    EXPECT_TRUE(s.lockedIndicator->activeSelf());
    EXPECT_EQ(price->text, "100");
    EXPECT_FALSE(Shown(s.nextPlayerBtn));
    EXPECT_TRUE(Shown(s.prevPlayerBtn));
    // The record follows the bike on show, even while that bike is still locked.
    EXPECT_EQ(GameDataManager::Instance().gameData.currentPlayer, 1);

    // The price equals the coins held, which is enough: 100 - 100 leaves 0. The file is checked
    // without another step, so the save happens within this call.
    s.BuyCurrentPlayerWithCoins();
    EXPECT_TRUE(Shown(s.playBtn));
    EXPECT_FALSE(Shown(s.buyBtn));
    auto saved = GameDataFileHandler::LocalReadGameData();
    ASSERT_TRUE(saved && saved->playersData);
    EXPECT_EQ(saved->coins, 0);
    EXPECT_FALSE((*saved->playersData)[1].isLocked);
}

TEST_F(SelectionScreensTest, NotEnoughCoinsChangesNothing) {
    PlayerSelection& s = MakeBikeScreen({{"SportBike", 0, false}, {"TourerBike", 150, true}});
    world.Step();
    // Taken after the step because opening the screen writes the file. The comparison at the end
    // then covers both the step to the next bike and the refused purchase, neither of which may
    // write.
    const std::string before = engine::ReadWholeFile(GameDataFileHandler::FilePath()).value();
    s.NextPlayer();
    // The price of 150 is above the 100 coins held, so the purchase is refused with a log message
    // and the buy button stays.
    s.BuyCurrentPlayerWithCoins();
    EXPECT_TRUE(world.log().Contains(PlayerSelection::kNotEnoughCoins));
    EXPECT_EQ(GameDataManager::Instance().gameData.coins, 100);
    EXPECT_TRUE(s.players[1].isLocked);
    EXPECT_TRUE(Shown(s.buyBtn));
    EXPECT_EQ(engine::ReadWholeFile(GameDataFileHandler::FilePath()).value(), before);
}

TEST_F(SelectionScreensTest, ASingleBikeStaysOnNext) {
    PlayerSelection& s = MakeBikeScreen({{"SportBike", 0, false}});
    world.Step();
    // With one bike, index 0 is also the last, so the call must neither run past the end nor hide
    // the model.
    s.NextPlayer();
    EXPECT_EQ(s.currentPlayerIndex(), 0);
    EXPECT_TRUE(s.players[0].playerObject->activeSelf());
    EXPECT_TRUE(Shown(s.playBtn));
}

TEST_F(SelectionScreensTest, AnOlderListOfAnotherLengthKeepsItsPurchases) {
    // The stored list has two bikes and the screen has three. The stored unlock of TourerBike wins
    // over the screen's locked flag, while StreetBike keeps its own.
    GameData& record = GameDataManager::Instance().gameData;
    record.playersData =
        std::vector<PlayerSaveableData>{{"SportBike", false}, {"TourerBike", false}};
    PlayerSelection& s = MakeBikeScreen(
        {{"SportBike", 0, false}, {"TourerBike", 100, true}, {"StreetBike", 350, true}});
    world.Step();
    EXPECT_FALSE(s.players[1].isLocked) << "bought in the older build";
    EXPECT_TRUE(s.players[2].isLocked);
    auto saved = GameDataFileHandler::LocalReadGameData();
    ASSERT_TRUE(saved && saved->playersData);
    // The longer list is written back on opening, with the old purchase in it.
    EXPECT_EQ(saved->playersData->size(), 3u);
    EXPECT_FALSE((*saved->playersData)[1].isLocked);
}

TEST_F(SelectionScreensTest, APurchaseWhoseSaveFailsIsKeptAndSavedOnALaterTry) {
    PlayerSelection& s = MakeBikeScreen({{"SportBike", 0, false}, {"TourerBike", 100, true}});
    world.Step();
    s.NextPlayer();
    // Set after the first step, so the opening save succeeds and only the purchase's save fails.
    engine::SimulateCrashDuringAtomicWrites(10);
    s.BuyCurrentPlayerWithCoins();
    // A reference to the live record, so the checks see memory and not the file. The purchase
    // stands there although nothing reached the disk.
    const GameData& record = GameDataManager::Instance().gameData;
    EXPECT_EQ(record.coins, 0);
    EXPECT_FALSE((*record.playersData)[1].isLocked) << "coins and lock change together";
    EXPECT_TRUE(GameDataManager::Instance().savePending());
    EXPECT_TRUE(world.log().ContainsSubstring("could not be saved; trying again"));

    // Writing must work again before the retry comes due. The wait is a little longer than the
    // retry interval, so the screen saves by itself without another call.
    engine::SimulateCrashDuringAtomicWrites(std::nullopt);
    world.StepSeconds(s.saveRetrySeconds + 0.1);
    EXPECT_FALSE(GameDataManager::Instance().savePending());
    auto saved = GameDataFileHandler::LocalReadGameData();
    ASSERT_TRUE(saved && saved->playersData);
    EXPECT_EQ(saved->coins, 0);
    EXPECT_FALSE((*saved->playersData)[1].isLocked);
}

}
}
