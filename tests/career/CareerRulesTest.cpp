// The career's rules apart from any scene: which level plays, the countdown and
// progress texts, what a completed level earns, the bike list and purchases,
// and the bars from a bike's tuning.
#include <gtest/gtest.h>

#include "career/BikeRoster.h"
#include "career/BikeStats.h"
#include "career/LevelRules.h"

namespace leanline {
namespace {

TEST(LevelRulesTest, AnIndexPastTheLastLevelPlaysTheLastAndNeverReadsBeyond) {
    // The stored index is held between 0 and count - 1: 12 of 12 plays 11, and -3 plays 0. Without
    // levels the answer is -1, which a caller must not use as an index.
    struct Case {
        int stored, count, played;
    } cases[] = {{0, 12, 0},  {5, 12, 5}, {11, 12, 11}, {12, 12, 11}, {400, 12, 11},
                 {-3, 12, 0}, {0, 1, 0},  {7, 1, 0},    {0, 0, -1},   {3, 0, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelRules::LevelToPlay(c.stored, c.count), c.played)
            << c.stored << " of " << c.count;
}

TEST(LevelRulesTest, CountdownReadsMinutesAndSecondsWithTwoDigits) {
    // Fractions are cut, not rounded: 247.9 becomes 247 s, which is 4 * 60 + 7. Time below zero
    // reads as zero. The minutes start again at the hour, so 3600 reads "00:00" where 3599.5 still
    // reads "59:59".
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{247.9f, "04:07"}, {29.98f, "00:29"},  {30.0f, "00:30"},
                 {0.4f, "00:00"},   {0.0f, "00:00"},    {-1.0f, "00:00"},
                 {600.0f, "10:00"}, {3599.5f, "59:59"}, {3600.0f, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(LevelRules::CountdownText(c.seconds), c.text) << c.seconds;
}

TEST(LevelRulesTest, ProgressIsWholePercent) {
    EXPECT_EQ(LevelRules::ProgressText(0.456f), "45%");
    EXPECT_EQ(LevelRules::ProgressText(0.0f), "0%");
    // Cut and not rounded, so "100%" cannot appear before the race is really done.
    EXPECT_EQ(LevelRules::ProgressText(0.999f), "99%");
    EXPECT_EQ(LevelRules::ProgressText(1.0f), "100%");
}

TEST(LevelRulesTest, EventNames) {
    // The number goes into the name as given, with no shift between indexes and level numbers.
    EXPECT_EQ(LevelRules::LevelEvent(1, "start"), "level_1_start");
    EXPECT_EQ(LevelRules::LevelEvent(0, "complete"), "level_0_complete");
}

TEST(LevelRulesTest, CompletingTheNewestLevelOpensTheNextAndAsksForASave) {
    GameData record;  // 100 coins, level 0, one level open
    // True asks the caller to save. Level 0 is the newest with one level open, so finishing it
    // moves both the current level and the number of open ones up.
    EXPECT_TRUE(LevelRules::CompleteLevel(record, 60));
    EXPECT_EQ(record.coins, 160);
    EXPECT_EQ(record.currentLevel, 1);
    EXPECT_EQ(record.unlockedLevels, 2);
}

TEST(LevelRulesTest, ReplayingAnOpenLevelAddsCoinsInMemoryOnly) {
    GameData record;
    record.unlockedLevels = 4;
    // Level 1 is the second of four open ones, so the next is open already: play moves on to level
    // 2, the count stays at 4 and no save is asked for. The 70 coins are still added to the
    // record.
    record.currentLevel = 1;
    EXPECT_FALSE(LevelRules::CompleteLevel(record, 70));
    EXPECT_EQ(record.coins, 170);
    EXPECT_EQ(record.currentLevel, 2);
    EXPECT_EQ(record.unlockedLevels, 4);
}

TEST(LevelRulesTest, CoinsStopAtTheLargestBalance) {
    GameData record;
    // Only 47 below the largest 32-bit value, so adding 1000 directly would overflow. The balance
    // stops at the limit instead.
    record.coins = 2147483600;
    LevelRules::CompleteLevel(record, 1000);
    EXPECT_EQ(record.coins, 2147483647);
}

// The flag means locked, so the first bike is free from the start and the other three have to be
// bought.
std::vector<PlayerSaveableData> Authored() {
    return {{"SportBike", false}, {"TourerBike", true}, {"StreetBike", true}, {"SuperBike", true}};
}

TEST(BikeRosterTest, ASavedListOfAnotherLengthKeepsEveryPurchaseByName) {
    // An older build had two bikes, the tourer bought.
    std::vector<PlayerSaveableData> saved{{"SportBike", false}, {"TourerBike", false}};
    std::vector<std::string> dropped;
    // The result has the authored list's length and order; the saved list contributes just the
    // lock state of bikes found by name.
    auto merged = BikeRoster::Merge(Authored(), saved, &dropped);
    EXPECT_EQ(merged, (std::vector<PlayerSaveableData>{{"SportBike", false},
                                                       {"TourerBike", false},
                                                       {"StreetBike", true},
                                                       {"SuperBike", true}}));
    EXPECT_TRUE(dropped.empty());
}

TEST(BikeRosterTest, MatchesByNameNotPlaceAndReportsBikesNoLongerBuilt) {
    std::vector<PlayerSaveableData> saved{
        {"SuperBike", false}, {"OldBike", false}, {"SportBike", false}, {"TourerBike", true}};
    std::vector<std::string> dropped;
    // The saved order differs from the authored one, so matching by place would unlock the tourer
    // and the street bike here. Names that the authored list lacks end up in dropped.
    auto merged = BikeRoster::Merge(Authored(), saved, &dropped);
    EXPECT_FALSE(merged[3].isLocked) << "the superbike was bought";
    EXPECT_TRUE(merged[1].isLocked);
    EXPECT_TRUE(merged[2].isLocked) << "new bikes come as authored";
    EXPECT_EQ(dropped, std::vector<std::string>{"OldBike"});
}

TEST(BikeRosterTest, NoSavedListGivesTheAuthoredOneAndABikeMadeFreeStaysFree) {
    EXPECT_EQ(BikeRoster::Merge(Authored(), std::nullopt), Authored());
    // The save says locked and the authored list says free, and free wins. A bike known to both
    // lists stays locked only when both say so.
    std::vector<PlayerSaveableData> saved{{"SportBike", true}};
    EXPECT_FALSE(BikeRoster::Merge(Authored(), saved)[0].isLocked);
}

TEST(BikeRosterTest, BuyingTakesThePriceAndUnlocksTogetherOrNeither) {
    GameData record;
    record.playersData = Authored();
    // The price equals the whole balance of 100, so having exactly enough is enough.
    EXPECT_EQ(BikeRoster::Buy(record, 1, 100), BikeRoster::Purchase::Bought);
    EXPECT_EQ(record.coins, 0);
    EXPECT_FALSE((*record.playersData)[1].isLocked);

    GameData poor;
    poor.playersData = Authored();
    // With 50 coins short, neither the balance nor the lock may change.
    EXPECT_EQ(BikeRoster::Buy(poor, 2, 150), BikeRoster::Purchase::NotEnoughCoins);
    EXPECT_EQ(poor.coins, 100);
    EXPECT_TRUE((*poor.playersData)[2].isLocked);

    // Bike 0 is free as authored and so counts as owned, even at a price of 0. The next two try an
    // index past the end and one below zero.
    EXPECT_EQ(BikeRoster::Buy(record, 0, 0), BikeRoster::Purchase::AlreadyOwned);
    EXPECT_EQ(BikeRoster::Buy(record, 9, 0), BikeRoster::Purchase::NoSuchBike);
    EXPECT_EQ(BikeRoster::Buy(record, -1, 0), BikeRoster::Purchase::NoSuchBike);
}

TEST(BikeRosterTest, TheRiddenBikeIsAnOwnedOne) {
    GameData record;
    record.playersData = Authored();
    record.currentPlayer = 2;  // last shown, still locked
    // A locked choice falls back to bike 0, which is free as authored. An index past the list,
    // such as 17 below, does the same.
    EXPECT_EQ(BikeRoster::RiddenBike(record), 0);
    (*record.playersData)[2].isLocked = false;
    EXPECT_EQ(BikeRoster::RiddenBike(record), 2);
    record.currentPlayer = 17;
    EXPECT_EQ(BikeRoster::RiddenBike(record), 0);
}

TEST(BikeStatsTest, BarsFollowTheTuningAndStayWithinTheirRange) {
    // The sport bike and the tourer as their templates tune them.
    BikeStats sport = BikeStats::FromTuning(150, 500, 1800, 250, 30, 45);
    BikeStats tourer = BikeStats::FromTuning(125, 550, 1900, 360, 26, 36);
    // The first value divided by 180, so the speed bar is full at 180.
    EXPECT_NEAR(sport.speed, 150.0f / 180.0f, 1e-5f);
    EXPECT_GT(sport.speed, tourer.speed);
    EXPECT_GT(sport.acceleration, tourer.acceleration) << "the tourer is heavier";
    EXPECT_GT(sport.handling, tourer.handling);
    // Values far past the ranges, and a weight of 0, must still give full bars of exactly 1 and
    // not overshoot.
    BikeStats wild = BikeStats::FromTuning(900, 9000, 90000, 0, 90, 90);
    EXPECT_EQ(wild.speed, 1.0f);
    EXPECT_EQ(wild.acceleration, 1.0f);
    EXPECT_EQ(wild.handling, 1.0f);
}

}
}
