/*
 * Checks how RankManager orders racers and writes their places. Tests create racers with a set
 * completion, call RefreshRacerCount so the manager rebuilds its pool and counts, then run the
 * world's clock: racerRanks gives the standings, and the rank in Statistics follows on timed
 * steps. What counts depends on the race type: completion, summed trap speeds, or drift points,
 * which become medal places. After a knockout the tests refresh again before they read the counts.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/core/Time.h"
#include "race/DriftPointController.h"
#include "race/RaceTestSupport.h"

namespace leanline::test {
namespace {

// Racers whose completion the test sets by hand: their trackers are switched
// off, so only the ranking reads them.
class RankManagerTest : public ::testing::Test {
protected:
    RankManagerTest() {
        race_ = world_.Create("Race Manager")->AddComponent<RaceManager>();
        ranks_ = world_.Create("Rank Manager")->AddComponent<RankManager>();
    }

    Statistics* Racer(const std::string& name, float completion, int rank = 0) {
        Statistics* s = MakeRacer(world_, name, name == "Player");
        auto* tracker = s->GetComponent<ProgressTracker>();
        // An enabled tracker would work out its own progress and could overwrite the value set
        // below.
        tracker->SetEnabled(false);
        tracker->raceCompletion = completion;
        s->rank = rank;
        return s;
    }
    static ProgressTracker& Tracker(Statistics* s) { return *s->GetComponent<ProgressTracker>(); }

    std::vector<std::string> Order() const {
        std::vector<std::string> names;
        for (const Ranker& r : ranks_->racerRanks)
            names.push_back(r.racer ? r.racer->name : "-");
        return names;
    }
    // Runs past the next half-second rank step.
    void NextRankStep() { world_.StepSeconds(0.5); }

    RaceStateGuard guard_;
    engine::test::TestWorld world_;
    RaceManager* race_;
    RankManager* ranks_;
};

TEST_F(RankManagerTest, PublishesItselfWithAPoolCutToTheRacersFound) {
    EXPECT_EQ(RankManager::instance.get(), ranks_);
    EXPECT_EQ(ranks_->racerRanks.size(), 100u);
    Racer("A", 0);
    Racer("B", 0);
    ranks_->RefreshRacerCount();
    EXPECT_EQ(ranks_->totalRacers, 2);
    EXPECT_EQ(ranks_->currentRacers, 2);
    EXPECT_EQ(ranks_->racerRanks.size(), 2u);
    // A second refresh rebuilds the lists instead of adding to them, so two racers stay two
    // entries.
    ranks_->RefreshRacerCount();
    EXPECT_EQ(ranks_->racerStats.size(), 2u);
}

TEST_F(RankManagerTest, RacersAreOrderedByCompletionAndPlacesWrittenEveryHalfSecond) {
    Racer("A", 12.5f);
    Racer("B", 40.0f);
    Racer("C", 33.3f);
    Statistics* d = Racer("D", 100.0f);
    d->finishedRace = true;
    ranks_->RefreshRacerCount();
    world_.Step();
    EXPECT_EQ(Order(), (std::vector<std::string>{"D", "B", "C", "A"}));
    // Places come 0.1 seconds after the start, then every half second.
    EXPECT_EQ(d->rank, 0);
    world_.StepSeconds(0.1);
    EXPECT_EQ(d->rank, 1);
    for (const Ranker& r : ranks_->racerRanks) {
        // The entries lie side by side in a vector, so the distance from its first element is the
        // index: the third entry gives 2 + 1 = 3.
        const int place = static_cast<int>(&r - ranks_->racerRanks.data()) + 1;
        EXPECT_EQ(r.racer->GetComponent<Statistics>()->rank, place) << r.racer->name;
    }
}

TEST_F(RankManagerTest, RacersOnTheSameRoundedCompletionKeepTheirPlaces) {
    // Each racer leads once, so a pass cannot come from the order of creation or from how the sort
    // treats equal values. Both sit at 30, and the earlier ranks 1 and 2 alone decide.
    for (int leader : {0, 1}) {
        engine::test::TestWorld world;
        auto* ranks = world.Create("Rank Manager")->AddComponent<RankManager>();
        world.Create("Race Manager")->AddComponent<RaceManager>();
        std::vector<Statistics*> racers;
        for (const char* name : {"A", "B"}) {
            Statistics* s = MakeRacer(world, name, false);
            s->GetComponent<ProgressTracker>()->SetEnabled(false);
            s->GetComponent<ProgressTracker>()->raceCompletion = 30.0f;
            racers.push_back(s);
        }
        racers[leader]->rank = 1;
        racers[1 - leader]->rank = 2;
        ranks->RefreshRacerCount();
        for (int step = 0; step < 3; ++step) {
            world.StepSeconds(0.5);
            EXPECT_EQ(racers[leader]->rank, 1) << leader;
            EXPECT_EQ(racers[1 - leader]->rank, 2) << leader;
            EXPECT_EQ(ranks->racerRanks[0].racer.get(), racers[leader]->gameObject());
        }
    }
}

TEST_F(RankManagerTest, SpeedTrapRacesRankBySummedTrapSpeeds) {
    race_->_raceType = RaceType::SpeedTrap;
    // Trap speeds and completion are set to disagree: by completion this racer would be first, by
    // its 120 it is last.
    Racer("Far ahead", 90.0f)->speedRecord = 120.0f;
    Racer("Fast at traps", 10.0f)->speedRecord = 310.5f;
    Racer("Middle", 50.0f)->speedRecord = 200.0f;
    ranks_->RefreshRacerCount();
    world_.Step();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Fast at traps", "Middle", "Far ahead"}));
}

TEST_F(RankManagerTest, DriftPlacesAreMedalsForThePointsWithTheDefaultThresholds) {
    race_->_raceType = RaceType::Drift;
    struct Case {
        float points;
        bool scorer;
        int place;
    };
    // The values sit on both sides of each threshold: 10000 and up is place 1, 5000 and up place
    // 2, 1000 and up place 3, anything lower place 4. A racer without a scorer counts as having no
    // points, and several racers may share a place.
    const Case cases[] = {{10000, true, 1}, {25000, true, 1}, {9999, true, 2}, {5000, true, 2},
                          {4999, true, 3},  {1000, true, 3},  {999, true, 4},  {0, false, 4}};
    std::vector<Statistics*> racers;
    for (const Case& c : cases) {
        Statistics* s = Racer("R" + std::to_string(racers.size()), 10.0f);
        if (c.scorer)
            s->gameObject()->AddComponent<DriftPointController>()->totalDriftPoints = c.points;
        racers.push_back(s);
    }
    ranks_->RefreshRacerCount();
    NextRankStep();
    for (std::size_t k = 0; k < racers.size(); ++k)
        EXPECT_EQ(racers[k]->rank, cases[k].place) << cases[k].points;
    // The place follows the points at the next step.
    racers.back()->gameObject()->AddComponent<DriftPointController>()->totalDriftPoints = 12000;
    NextRankStep();
    EXPECT_EQ(racers.back()->rank, 1);
}

// The place comes from the points the racer's own drift scorer banked: 12 s of
// scoring slide at 500 points a second under a multiplier grown to 3.
TEST_F(RankManagerTest, ADriftRacerWhoseScorerBankedTheMostPointsRanksFirst) {
    race_->_raceType = RaceType::Drift;
    Statistics* player = Racer("Player", 10.0f);
    Statistics* rival = Racer("Rival", 90.0f);
    auto* scorer = player->gameObject()->AddComponent<DriftPointController>();
    rival->gameObject()->AddComponent<DriftPointController>();
    world_.Step();
    scorer->drifting = true;
    for (int k = 0; k < 120; ++k)
        scorer->Score(30.0f, 0.1f);
    scorer->drifting = false;
    // Points gathered in a slide reach the total after the slide has ended, so four more seconds
    // run without drifting. The sum is 12 s * 500 * 3 = 18000.
    for (int k = 0; k < 40; ++k)
        scorer->Score(30.0f, 0.1f);
    ASSERT_NEAR(scorer->totalDriftPoints, 18000.0f, 1.0f);
    ranks_->RefreshRacerCount();
    NextRankStep();
    EXPECT_EQ(player->rank, 1);
    // The rival leads on completion, but without points it gets the lowest medal place, 4,
    // although only two race.
    EXPECT_EQ(rival->rank, 4);
}

TEST_F(RankManagerTest, AKnockedOutLeaderKeepsItsPlaceAndTheStandingsListEveryoneOnce) {
    Statistics* a = Racer("A", 60.0f);
    Statistics* b = Racer("B", 50.0f);
    Statistics* c = Racer("C", 40.0f);
    Statistics* d = Racer("D", 30.0f);
    ranks_->RefreshRacerCount();
    NextRankStep();
    ASSERT_EQ(a->rank, 1);

    // The leader's count-down clock ran out.
    a->knockedOut = true;
    ranks_->RefreshRacerCount();
    EXPECT_EQ(ranks_->currentRacers, 3);
    EXPECT_EQ(ranks_->totalRacers, 4);
    NextRankStep();
    // The place held at the knockout stays, while the riders still racing are placed from 1 again.
    // A and B therefore both hold rank 1, and the list puts A behind the three still racing.
    EXPECT_EQ(a->rank, 1);
    EXPECT_EQ(b->rank, 1);
    EXPECT_EQ(c->rank, 2);
    EXPECT_EQ(d->rank, 3);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C", "D", "A"}));

    // The last one out comes last.
    d->knockedOut = true;
    ranks_->RefreshRacerCount();
    NextRankStep();
    EXPECT_EQ(ranks_->currentRacers, 2);
    EXPECT_EQ(Order(), (std::vector<std::string>{"B", "C", "A", "D"}));
    const std::vector<std::string> order = Order();
    std::set<std::string> once(order.begin(), order.end());
    EXPECT_EQ(once.size(), 4u);
}

TEST_F(RankManagerTest, PausingStopsThePlaceSteps) {
    Statistics* a = Racer("A", 10.0f);
    Statistics* b = Racer("B", 20.0f);
    ranks_->RefreshRacerCount();
    NextRankStep();
    ASSERT_EQ(b->rank, 1);
    // A now leads B by 30 to 20, yet with time stopped no half-second step falls due and the old
    // place stays.
    Tracker(a).raceCompletion = 30.0f;
    engine::Time::SetTimeScale(0.0f);
    world_.StepSeconds(2.0);
    EXPECT_EQ(a->rank, 2);
    engine::Time::SetTimeScale(1.0f);
    NextRankStep();
    EXPECT_EQ(a->rank, 1);
}

TEST_F(RankManagerTest, TheComparisonSortsNumbersAndRanksNotANumberLast) {
    // Completion is the second value and trap speed the third, so high wins 50 to 10 on a circuit
    // and loses 1 to 9 in a speed trap race.
    Ranker high{nullptr, 50.0f, 1.0f};
    Ranker low{nullptr, 10.0f, 9.0f};
    // Plain less-than is false both ways for not-a-number, which would break the consistent order
    // a sort relies on. Here it ranks below a real number and equal to itself.
    Ranker broken{nullptr, std::numeric_limits<float>::quiet_NaN(), 0.0f};
    EXPECT_GT(Ranker::Compare(high, low, RaceType::Circuit), 0);
    EXPECT_LT(Ranker::Compare(high, low, RaceType::SpeedTrap), 0);
    EXPECT_EQ(Ranker::Compare(high, high, RaceType::Circuit), 0);
    EXPECT_LT(Ranker::Compare(broken, low, RaceType::Circuit), 0);
    EXPECT_EQ(Ranker::Compare(broken, broken, RaceType::Circuit), 0);
}

}
}
