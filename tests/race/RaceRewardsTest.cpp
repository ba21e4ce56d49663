/*
 * Checks how race rewards and the currency balance are worked out, shown and stored. The reward
 * tests call CalculateRaceRewards directly, without running a frame, and compare the fake UI's
 * texts, the log and PlayerPrefs. The PlayerData tests set up a balance in memory, in storage or
 * in both, run one operation and then check both copies. Which copy counts depends on the
 * operation: a credit starts from the stored balance if there is one, a purchase from the one in
 * memory.
 */
#include <gtest/gtest.h>

#include "platform/core/AtomicFile.h"

#include <algorithm>
#include <limits>
#include <optional>

#include "platform/data/PlayerPrefs.h"
#include "race/PlayerData.h"
#include "race/RaceTestSupport.h"

namespace leanline::test {
namespace {

using engine::PlayerPrefs;

class RaceRewardsTest : public ::testing::Test {
protected:
    // The members are fully built before this body runs, so world_ can be used here although it is
    // declared further down.
    RaceRewardsTest() {
        ui_ = world_.Create("UI")->AddComponent<FakeRaceUI>();
        race_ = world_.Create("Race Manager")->AddComponent<RaceManager>();
        // Listed from first place: the amount, then the vehicle key, then the track key. The first
        // entry carries all three, so one call exercises each kind of reward.
        race_->raceRewards = {{1000, "Bike_RaptorUnlocked", "DunesUnlocked"},
                              {500, "", ""},
                              {0, "Bike_HornetUnlocked", ""}};
    }
    RaceStateGuard guard_;
    engine::test::TestWorld world_;
    // Both pointers refer to components created in world_; the fixture does not delete them.
    FakeRaceUI* ui_;
    RaceManager* race_;
};

// Place n uses the entry at index n - 1, and places outside the list, such as 0 and 4, change
// nothing. Each kind of reward is shown by its own UI call, in the order currency, vehicle, track,
// which is why first place yields three rows of texts.
TEST_F(RaceRewardsTest, EachPlacePaysItsOwnRewardAndPlacesWithoutOneNothing) {
    struct Case {
        int place;
        // Each case starts from its own balance; nothing is left over from the one before. First
        // place turns 200 into 1200.
        std::optional<int> storedBalance;
        int balanceAfter;
        std::vector<std::vector<std::string>> texts;
        std::vector<std::string> unlocked;
        std::vector<std::string> logLines;
    };
    const Case cases[] = {
        {1,
         200,
         1200,
         {{"1000", "", ""}, {"", "Bike_RaptorUnlocked", ""}, {"", "", "DunesUnlocked"}},
         {"Bike_RaptorUnlocked", "DunesUnlocked"},
         {"Reward Currency : 1000", "Reward Vehicle : Bike_RaptorUnlocked",
          "Reward Track : DunesUnlocked"}},
        {2, 1200, 1700, {{"500", "", ""}}, {}, {"Reward Currency : 500"}},
        // No currency for a reward of 0, but the unlock.
        {3,
         std::nullopt,
         0,
         {{"", "Bike_HornetUnlocked", ""}},
         {"Bike_HornetUnlocked"},
         {"Reward Vehicle : Bike_HornetUnlocked"}},
        // Rewards are authored for places 1 to 3 only.
        {4, 300, 300, {}, {}, {}},
        {0, 300, 300, {}, {}, {}},
    };
    for (const Case& c : cases) {
        engine::test::TestWorld world;
        RaceStateGuard guard;
        auto* ui = world.Create("UI")->AddComponent<FakeRaceUI>();
        auto* race = world.Create("Race Manager")->AddComponent<RaceManager>();
        race->raceRewards = race_->raceRewards;
        if (c.storedBalance) PlayerPrefs::SetInt("Currency", *c.storedBalance);
        // The whole log is compared below, so lines written while the world was set up have to go
        // first.
        world.log().Clear();
        race->CalculateRaceRewards(c.place);
        SCOPED_TRACE(c.place);
        EXPECT_EQ(ui->rewardTexts, c.texts);
        EXPECT_EQ(engine::PlayerPrefs::TryGetInt("Currency").value_or(0), c.balanceAfter);
        for (std::string key : {"Bike_RaptorUnlocked", "DunesUnlocked", "Bike_HornetUnlocked"}) {
            bool expected =
                std::find(c.unlocked.begin(), c.unlocked.end(), key) != c.unlocked.end();
            // A reward that was not given must leave its key absent; a stored 0 would fail as
            // well.
            EXPECT_EQ(engine::PlayerPrefs::TryGetInt(key),
                      expected ? std::optional<int>(1) : std::nullopt)
                << key;
        }
        std::vector<std::string> lines;
        for (const auto& line : world.log().lines())
            lines.push_back(line.text);
        EXPECT_EQ(lines, c.logLines);
    }
}

// Currency is paid every time, so two wins give 1000 + 1000 = 2000, while an unlock is stored and
// shown only if its key does not yet hold an integer.
TEST_F(RaceRewardsTest, AnUnlockThePlayerHasIsNeitherStoredNorShownAgain) {
    race_->CalculateRaceRewards(1);
    // Cleared so that the checks below see only what the second call shows and logs.
    ui_->rewardTexts.clear();
    world_.log().Clear();
    race_->CalculateRaceRewards(1);
    EXPECT_EQ(ui_->rewardTexts, (std::vector<std::vector<std::string>>{{"1000", "", ""}}));
    EXPECT_EQ(PlayerPrefs::GetInt("Currency"), 2000);
    EXPECT_FALSE(world_.log().ContainsSubstring("Reward Vehicle"));
    // An unlock key holding another type is no unlock: it is stored properly.
    PlayerPrefs::SetString("Bike_HornetUnlocked", "yes");
    race_->CalculateRaceRewards(3);
    EXPECT_EQ(engine::PlayerPrefs::TryGetInt("Bike_HornetUnlocked"), 1);
}

TEST_F(RaceRewardsTest, RewardsAreOnDiskAsSoonAsTheyAreGiven) {
    // Opened before the rewards are given, so that they go to a file in this test's own data
    // folder.
    ASSERT_TRUE(PlayerPrefs::Open(world_.dataFolder()));
    race_->CalculateRaceRewards(1);
    // Read the file itself: a crash from here on loses nothing.
    std::string text =
        engine::ReadWholeFile(world_.dataFolder() / PlayerPrefs::kFileName).value_or("");
    EXPECT_NE(text.find("\"Currency\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"Bike_RaptorUnlocked\""), std::string::npos) << text;
    EXPECT_NE(text.find("\"DunesUnlocked\""), std::string::npos) << text;
    PlayerPrefs::Reset();
}

// Each case prepares a balance, runs one operation and checks memory and storage separately.
// Loading without a valid stored balance takes the starting amount and saves it at once. A credit
// that would overflow stops at the largest int: 5 below the top plus 100 gives the top.
TEST(PlayerDataTest, CurrencyIsStoredUnderItsKeyApartFromEverythingElse) {
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> action;
        int memoryAfter;
        std::optional<int> storedAfter;
    };
    const Case cases[] = {
        {"first use starts at the starting amount", [] { PlayerData::startingCurrency = 250; },
         [] { PlayerData::LoadCurrency(); }, 250, 250},
        {"first use with nothing to start with stores 0", [] {}, [] { PlayerData::LoadCurrency(); },
         0, 0},
        {"a stored balance is read", [] { PlayerPrefs::SetInt("Currency", 900); },
         [] { PlayerData::LoadCurrency(); }, 900, 900},
        {"a damaged balance counts as a first use",
         [] {
             PlayerPrefs::SetString("Currency", "lots");
             PlayerData::startingCurrency = 50;
         },
         [] { PlayerData::LoadCurrency(); }, 50, 50},
        {"a credit adds to the stored balance",
         [] {
             PlayerPrefs::SetInt("Currency", 1200);
             // Differs from the stored 1200 on purpose: 1700 shows that the credit was added to
             // the stored balance, where memory would have given 503.
             PlayerData::currency = 3;
         },
         [] { PlayerData::AddCurrency(500); }, 1700, 1700},
        {"a credit without a stored balance adds to the one in memory",
         [] { PlayerData::currency = 40; }, [] { PlayerData::AddCurrency(10); }, 50, 50},
        {"credits stop at the top of the range",
         [] { PlayerPrefs::SetInt("Currency", std::numeric_limits<int>::max() - 5); },
         [] { PlayerData::AddCurrency(100); }, std::numeric_limits<int>::max(),
         std::numeric_limits<int>::max()},
        {"a purchase spends from memory", [] { PlayerData::currency = 300; },
         [] { PlayerData::DeductCurrency(120); }, 180, 180},
        {"nothing to spend from: nothing is taken, the balance is still saved",
         [] { PlayerData::currency = 0; }, [] { PlayerData::DeductCurrency(120); }, 0, 0},
    };
    for (const Case& c : cases) {
        // PlayerData's values are static and outlast a case. The second case expects a starting
        // amount of 0 right after the first set it to 250, so the state has to be renewed for each
        // case.
        RaceStateGuard guard;
        engine::test::TestWorld world;
        // Three unrelated keys, an int consent flag, a float time and an unlock, which must come
        // through each currency operation unchanged.
        PlayerPrefs::SetInt("CONSENT_GIVEN", 1);
        PlayerPrefs::SetFloat("BestTimeFloatHarbour", 61.5f);
        PlayerPrefs::SetInt("DunesUnlocked", 1);
        c.before();
        c.action();
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayerData::currency, c.memoryAfter);
        EXPECT_EQ(engine::PlayerPrefs::TryGetInt("Currency"), c.storedAfter);
        EXPECT_EQ(PlayerPrefs::GetInt("CONSENT_GIVEN"), 1);
        EXPECT_EQ(PlayerPrefs::GetFloat("BestTimeFloatHarbour"), 61.5f);
        EXPECT_EQ(PlayerPrefs::GetInt("DunesUnlocked"), 1);
    }
}

}
}
