// Purchases with the race currency: the price and the item go together, also
// when the process is killed while it buys.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "career/MenuPurchase.h"
#include "platform/data/PlayerPrefs.h"
#include "race/PlayerData.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::PlayerPrefs;

TEST(MenuPurchase, ABuyTakesThePriceAndGivesTheItemOnDisk) {
    engine::test::TestWorld world;
    ASSERT_TRUE(PlayerPrefs::Open(world.dataFolder()));
    PlayerData::currency = 1000;
    PlayerData::SaveCurrency();
    ASSERT_TRUE(MenuPurchase::Buy(400, {{"TourerBikeUnlocked", 1}}));
    PlayerPrefs::Reset();  // forget memory: what counts is the file
    ASSERT_TRUE(PlayerPrefs::Open(world.dataFolder()));
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 600);
    EXPECT_EQ(PlayerPrefs::GetInt("TourerBikeUnlocked"), 1);
    EXPECT_EQ(PlayerData::currency, 600);
}

TEST(MenuPurchase, TooLittleCurrencyChangesNothing) {
    engine::test::TestWorld world;
    PlayerData::currency = 399;
    PlayerData::SaveCurrency();
    EXPECT_FALSE(MenuPurchase::Buy(400, {{"TourerBikeUnlocked", 1}}));
    EXPECT_FALSE(MenuPurchase::Buy(-5, {{"TourerBikeUnlocked", 1}})) << "no negative prices";
    EXPECT_EQ(PlayerData::currency, 399);
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 399);
    EXPECT_FALSE(PlayerPrefs::HasKey("TourerBikeUnlocked"));
}

// A child buys item after item (price 1 each) until it is killed at a random
// moment. Whatever the moment, the file holds the balance and the items of the
// same last purchase: the coins spent always equal the items owned.
TEST(MenuPurchase, AKillWhileBuyingNeverSplitsThePriceFromTheItem) {
    engine::test::TempFolder folder;
    constexpr int kStart = 100000;
    {
        engine::test::TestWorld world;
        ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
        PlayerPrefs::SetInt("Currency", kStart);
        ASSERT_TRUE(PlayerPrefs::Save());
        PlayerPrefs::Reset();
    }
    std::mt19937 random(20261225);
    std::uniform_int_distribution<int> delayMicros(200, 4000);
    int owned = 0;
    for (int round = 0; round < 60; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (!PlayerPrefs::Open(folder.path())) _exit(3);
            PlayerData::LoadCurrency();
            for (int item = owned;; ++item)
                if (!MenuPurchase::Buy(1, {{"Item" + std::to_string(item) + "Unlocked", 1}}))
                    _exit(4);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the buying child stopped by itself in round " << round;

        ASSERT_TRUE(PlayerPrefs::Open(folder.path()));
        int currency = PlayerPrefs::GetInt("Currency", -1);
        int items = 0;
        while (PlayerPrefs::GetInt("Item" + std::to_string(items) + "Unlocked", 0) == 1)
            ++items;
        PlayerPrefs::Reset();
        ASSERT_EQ(kStart - currency, items) << "round " << round;
        ASSERT_GE(items, owned);
        owned = items;
    }
    EXPECT_GT(owned, 0) << "the children bought something";
}

}
}
