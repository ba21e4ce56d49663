/*
 * Checks how racers are taken out of a race and how they are put back on the track. The fixture
 * spaces four racers along the circuit and starts the race directly, without a countdown. Since
 * they stand still, their order changes only when a test moves one. Knockouts happen either
 * through the elimination clock, by stepping the world, or by calling KnockoutRacer; the effects
 * are read from the fakes and from the layer of the racer's body.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RaceTestSupport.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "race/RaceKnockouts.h"

namespace leanline::test {
namespace {

// Four racers placed by the race, then spread along the circuit (the player
// in front unless moved), standing still; the race started at "GO!".
class KnockoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        ui = world.Create("Race UI")->AddComponent<FakeRaceUI>();
        standings = ui->gameObject()->AddComponent<FakeStandings>();
        track.race->_raceType = RaceType::Elimination;
        const std::vector<std::string> names = {"You", "Ada", "Bo", "Cy"};
        track.Enter(world, names, 0);
        world.Step();  // the race places them on the grid
        for (int i = 0; i < 4; ++i) {
            racers.push_back(TrackScene::Racer(names[static_cast<std::size_t>(i)]));
            ASSERT_TRUE(racers.back()) << names[static_cast<std::size_t>(i)];
            // The racers land at 90, 70, 50 and 30 along the circuit, so You leads and Cy is last.
            track.Place(*racers.back()->gameObject(), 90.0f - 20.0f * static_cast<float>(i));
        }
        track.race->StartRace();
        track.race->SwitchRaceState(RaceState::Racing);
        world.StepFrames(30);  // ranks are written every half second
    }
    // Collisions are switched through the layer of the racer's first child, not of its root
    // object, so that is the layer to read.
    int LayerOfBody(Statistics* s) { return s->transform()->GetChild(0)->gameObject()->layer(); }

    RaceStateGuard guard;
    engine::test::TestWorld world;
    // Built from world, so it has to be declared after it.
    TrackScene track{world};
    FakeRaceUI* ui = nullptr;
    FakeStandings* standings = nullptr;
    std::vector<Statistics*> racers;
};

TEST_F(KnockoutTest, EliminationsEveryThirtySecondsUntilThePlayerFinishes) {
    RaceManager& race = *track.race;
    ASSERT_EQ(RaceKnockouts::GetLastPlace(), racers[3]);
    std::vector<double> outAt;
    std::vector<std::string> order;
    // Three eliminations 30 s apart end just after 90 s; the limit of 100 s stops the loop if one
    // never comes.
    while (engine::Time::time() < 100.0 && order.size() < 3) {
        world.Step();
        // Notes each racer once, in the frame its flag is first seen, which gives both the order
        // and the times.
        for (Statistics* s : racers)
            if (s->knockedOut &&
                std::find(order.begin(), order.end(), s->racerDetails.racerName) == order.end()) {
                order.push_back(s->racerDetails.racerName);
                outAt.push_back(engine::Time::time());
            }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Cy", "Bo", "Ada"}));
    ASSERT_EQ(outAt.size(), 3u);
    // GO came after the first frame, at 0.02 s of game time.
    EXPECT_NEAR(outAt[0], 30.02, 0.03);
    EXPECT_NEAR(outAt[1], 60.02, 0.03);
    EXPECT_NEAR(outAt[2], 90.02, 0.03);
    EXPECT_TRUE(racers[0]->finishedRace) << "the last one left, the player finishes";
    EXPECT_TRUE(race.raceCompleted);
    EXPECT_EQ(ui->infos,
              (std::vector<std::string>{"Cy eliminated.", "Bo eliminated.", "Ada eliminated."}));
    int ignore = engine::LayerMask::NameToLayer("IgnoreCollision");
    EXPECT_EQ(LayerOfBody(racers[3]), ignore);
    EXPECT_EQ(LayerOfBody(racers[0]), 0);
}

TEST_F(KnockoutTest, PlayerInLastPlaceIsEliminatedAndTheComputerRidesOn) {
    // At 10 the player is behind Cy at 30. The 30 frames, 0.6 s, let the half-second ranking pick
    // up the new order.
    track.Place(*racers[0]->gameObject(), 10.0f);
    world.StepFrames(30);
    ASSERT_EQ(RaceKnockouts::GetLastPlace(), racers[0]);
    track.race->KnockoutRacer(*racers[0]);
    EXPECT_EQ(track.race->_raceState, RaceState::KnockedOut);
    EXPECT_TRUE(racers[0]->knockedOut);
    // The fake joins title and text with a bar.
    EXPECT_EQ(standings->fails,
              (std::vector<std::string>{"ELIMINATED|You were eliminated from the race."}));
    EXPECT_EQ(RankManager::instance->currentRacers, 3);
    EXPECT_FALSE(track.race->raceCompleted) << "a knocked-out player gets no finishing place";
}

TEST_F(KnockoutTest, ARacerWhoFinishedIsNeverAlsoKnockedOut) {
    // Everyone finished by laps; in the seconds before the results the clock
    // still runs and finds only finished racers to take out.
    for (Statistics* s : racers)
        s->FinishRace();
    world.StepFrames(30);
    Statistics* last = RaceKnockouts::GetLastPlace();
    ASSERT_NE(last, nullptr);
    ASSERT_TRUE(last->finishedRace);
    // Less than one frame of 0.02 s is left, so the clock runs out in the next step.
    track.race->eliminationCounter = 0.01f;
    world.Step();
    for (Statistics* s : racers) {
        SCOPED_TRACE(s->racerDetails.racerName);
        EXPECT_FALSE(s->finishedRace && s->knockedOut);
    }
    // The list may be empty, and back() must not be called on it then.
    EXPECT_TRUE(ui->infos.empty() || ui->infos.back().find("eliminated") == std::string::npos);
}

TEST_F(KnockoutTest, FailTextsFollowTheRaceType) {
    struct Case {
        RaceType type;
        const char* fail;
        const char* info;
    } cases[] = {{RaceType::LapKnockout, "KNOCKED OUT|You were knocked out of the race.",
                  "You knocked out."},
                 {RaceType::Checkpoints, "TIMED OUT|You ran out of time.", "You timed out."}};
    // The second case knocks out the same racer again, so both lists are cleared first. The info
    // line is the racer's name, here "You", followed by the text for the race type.
    for (const Case& c : cases) {
        standings->fails.clear();
        ui->infos.clear();
        track.race->_raceType = c.type;
        track.race->KnockoutRacer(*racers[0]);
        EXPECT_EQ(standings->fails, (std::vector<std::string>{c.fail}));
        EXPECT_EQ(ui->infos, (std::vector<std::string>{c.info}));
    }
}

TEST_F(KnockoutTest, RespawnPlacesAboveTheNodeWithoutCollisionsForThreeSeconds) {
    engine::GameObject* node = track.circuit->transform()->GetChild(1)->gameObject();
    track.race->RespawnRacer(*racers[2]->gameObject(), node, 3.0f);
    EXPECT_EQ(racers[2]->respawns, 1);
    EXPECT_EQ(racers[1]->respawns, 0);
    EXPECT_EQ(racers[2]->transform()->position(),
              node->transform()->position() + engine::Vector3(0, 1, 0));
    EXPECT_EQ(racers[2]->transform()->rotation(), node->transform()->rotation());
    int ignore = engine::LayerMask::NameToLayer("IgnoreCollision");
    EXPECT_EQ(LayerOfBody(racers[2]), ignore);
    // 2.9 s and then 0.2 s more put one check on each side of the 3 s limit.
    world.StepSeconds(2.9);
    EXPECT_EQ(LayerOfBody(racers[2]), ignore);
    world.StepSeconds(0.2);
    EXPECT_EQ(LayerOfBody(racers[2]), 0);

    // A second respawn 2 s into the first keeps its own full 3 s: the first
    // one's end does not make the racer solid again.
    track.race->RespawnRacer(*racers[2]->gameObject(), node, 3.0f);
    world.StepSeconds(2.0);
    track.race->RespawnRacer(*racers[2]->gameObject(), node, 3.0f);
    world.StepSeconds(2.9);
    EXPECT_EQ(LayerOfBody(racers[2]), ignore) << "4.9 s after the first, 2.9 s after the second";
    world.StepSeconds(0.2);
    EXPECT_EQ(LayerOfBody(racers[2]), 0);
    EXPECT_EQ(racers[2]->respawns, 3);
}

TEST_F(KnockoutTest, KnockedOutRacerStaysClearOfOthersAfterARespawn) {
    track.race->KnockoutRacer(*racers[3]);
    // No node is given this time. After 3.5 s the respawn's own period is over, so what keeps the
    // body on this layer is the knockout.
    track.race->RespawnRacer(*racers[3]->gameObject(), nullptr, 3.0f);
    world.StepSeconds(3.5);
    EXPECT_EQ(LayerOfBody(racers[3]), engine::LayerMask::NameToLayer("IgnoreCollision"));
}

// Does without the fixture, whose setup would already have started the race.
TEST(KnockoutBeforeGo, RespawnBeforeTheStartIsIgnored) {
    RaceStateGuard guard;
    engine::test::TestWorld world;
    TrackScene track(world);
    track.Enter(world, {"Ada", "You"}, 1);
    world.Step();
    Statistics* racer = TrackScene::Racer("Ada");
    ASSERT_TRUE(racer);
    // A spot away from the node, so that any move by the respawn would show.
    racer->transform()->SetPosition({5, 0, 5});
    ASSERT_FALSE(track.race->raceStarted);
    engine::GameObject* node = track.circuit->transform()->GetChild(2)->gameObject();
    track.race->RespawnRacer(*racer->gameObject(), node, 3.0f);
    EXPECT_EQ(racer->transform()->position(), engine::Vector3(5, 0, 5));
    EXPECT_EQ(racer->respawns, 0);
}

}
}
