/*
 * Checks the race record a racer carries in Statistics: laps, clocks, checkpoints, best times,
 * respawns, knockouts and the change of driver. Begin builds a track, enters the racer and runs
 * one frame before the race starts; Ride then moves it along the circuit by hand and reports
 * contact with the finish line. Some tests skip the riding and set waypoints or clocks directly,
 * then call NewLap or TriggerEntered. Several loops over cases build a world of their own, whose
 * local names hide the fixture's, so racers and managers do not carry over between cases.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "app/GameComponents.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "platform/core/Application.h"
#include "platform/core/AtomicFile.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "race/Checkpoint.h"
#include "race/RaceTestSupport.h"
#include "support/TempFolder.h"

namespace leanline::test {
namespace {

using engine::PlayerPrefs;

// The rival in a race already running on `track` (the player on the grid
// behind it), watched for respawns; null when the race placed no rival.
RespawnWatch* WatchedRivalInARunningRace(engine::test::TestWorld& world, TrackScene& track) {
    track.Enter(world, {"Rival", "Player"}, 1);
    world.Step();
    track.race->raceStarted = true;
    Statistics* rival = TrackScene::Racer("Rival");
    return rival ? rival->gameObject()->AddComponent<RespawnWatch>() : nullptr;
}

// One racer on the square track, ridden by the test along the circuit. The
// finish line sits at the first waypoint (distance 0 of every lap).
class StatisticsTest : public ::testing::Test {
protected:
    StatisticsTest() {
        ui_ = world_.Create("UI")->AddComponent<FakeRaceUI>();
        sound_ = world_.Create("Sound")->AddComponent<FakeSound>();
    }

    // Builds the track, enters the racer (a rival enters with the player behind
    // it) and runs the first frame (placement and the Starts).
    Statistics* Begin(RaceType type = RaceType::Circuit, bool player = true) {
        track_ = std::make_unique<TrackScene>(world_);
        track_->race->_raceType = type;
        if (player)
            track_->Enter(world_, {"Player"}, 0);
        else
            track_->Enter(world_, {"Rival", "Player"}, 1);
        world_.Step();
        racer_ = TrackScene::Racer(player ? "Player" : "Rival");
        // Forty units before the line, so leaving the grid gives a first contact at distance 0.
        distance_ = -40.0f;
        track_->Place(*racer_->gameObject(), distance_);
        // The racers were entered after the rank manager was made, so it has to count them again
        // before the race runs.
        track_->ranks->RefreshRacerCount();
        track_->race->raceStarted = true;
        return racer_;
    }

    // Rides to `to` at `speed` units per second, touching the finish line when
    // passing it.
    void Ride(float to, float speed = 40.0f) {
        // Each pass covers one 0.02 s frame, 0.8 units at the default speed.
        while (distance_ < to) {
            float next = distance_ + speed * 0.02f;
            // A lap is 400 units, so a change of the whole-lap number means the line was passed:
            // 399.6 to 400.4 goes from 0 to 1. Floor and not truncation is needed for the grid,
            // where -0.4 to 0.4 goes from -1 to 0.
            bool crosses = std::floor(next / 400.0f) > std::floor(distance_ / 400.0f);
            distance_ = next;
            track_->Place(*racer_->gameObject(), distance_);
            world_.Step();
            // The frame works out passedAllNodes, so it runs before the contact that depends on
            // it.
            if (crosses) racer_->TriggerEntered(*track_->finishLine);
        }
    }

    GameObject* AddCheckpoint(CheckpointType type, float at, float timeToAdd = 10.0f) {
        GameObject* go = world_.Create("Checkpoint", track_->checkpoints);
        go->transform()->SetPosition(track_->circuit->GetRoutePosition(at));
        auto* cp = go->AddComponent<Checkpoint>();
        cp->checkpointType = type;
        cp->timeToAdd = timeToAdd;
        return go;
    }

    RaceStateGuard guard_;
    engine::test::TestWorld world_;
    FakeRaceUI* ui_;
    FakeSound* sound_;
    // Built on world_, so it is declared later and destroyed earlier.
    std::unique_ptr<TrackScene> track_;
    Statistics* racer_ = nullptr;
    float distance_ = 0;
};

TEST_F(StatisticsTest, StartTakesThePathFromTheCircuitAndStartsOnLapOne) {
    Statistics& s = *Begin();
    ASSERT_EQ(s.path.size(), 4u);
    EXPECT_EQ(s.path[0]->name, "Waypoint 0");
    EXPECT_EQ(s.passednodes.size(), 4u);
    EXPECT_EQ(s.lap, 1);
    EXPECT_FALSE(s.infiniteLaps);
}

TEST_F(StatisticsTest, LapsCountAtTheFinishLineOnlyAfterTheLastWaypoint) {
    Statistics& s = *Begin();
    // Leaving the grid crosses the line before any waypoint: no lap.
    Ride(20);
    EXPECT_EQ(s.lap, 1);
    EXPECT_EQ(world_.log().Count("FinishTriggered"), 1u);
    EXPECT_TRUE(s.passednodes[0]);

    // The contact at 400 comes after the four waypoints, so it is the first one that counts.
    Ride(410);
    EXPECT_EQ(s.lap, 2);
    EXPECT_TRUE(world_.log().Contains("Lap = 2 Total Laps 3"));
    auto finalLaps = [&] { return std::count(ui_->infos.begin(), ui_->infos.end(), "Final Lap!"); };
    EXPECT_EQ(finalLaps(), 0);

    Ride(810);
    EXPECT_EQ(s.lap, 3);
    ASSERT_EQ(finalLaps(), 1);
    EXPECT_EQ(ui_->infos.back(), "Final Lap!");
    EXPECT_EQ(ui_->infoSeconds.back(), 2.0f);
    EXPECT_FALSE(s.finishedRace);

    Ride(1210);
    // The race has three laps, so the finish comes when the counter moves past them to 4.
    EXPECT_EQ(s.lap, 4);
    EXPECT_TRUE(s.finishedRace);
    EXPECT_TRUE(track_->race->raceCompleted);
    EXPECT_EQ(track_->race->playerRank, 1);
    // The clocks stand still once finished.
    float total = s.totalTimeCounter;
    world_.StepFrames(10);
    EXPECT_EQ(s.totalTimeCounter, total);
}

TEST_F(StatisticsTest, AShortcutPastTheLastWaypointsCountsNoLap) {
    Statistics& s = *Begin();
    Ride(150);
    distance_ = 395;  // straight to the line, leaving waypoints 2 and 3 out
    Ride(405);
    EXPECT_EQ(s.lap, 1);
    EXPECT_FALSE(s.passedAllNodes);
}

TEST_F(StatisticsTest, TheFinishLineLocksForHalfASecondAfterEachContact) {
    Statistics& s = *Begin();
    // Stands in for riding a lap: marking the last waypoint is enough, but the racer's next frame
    // has to run to turn it into passedAllNodes.
    auto armLastWaypoint = [&] {
        s.passednodes.back() = true;
        world_.Step();
        ASSERT_TRUE(s.passedAllNodes);
    };
    armLastWaypoint();
    s.TriggerEntered(*track_->finishLine);
    EXPECT_EQ(s.lap, 2);
    armLastWaypoint();
    // The frame run by armLastWaypoint supplies the other 0.02 seconds.
    world_.StepSeconds(0.28);  // a second contact 0.3 seconds after the first
    s.TriggerEntered(*track_->finishLine);
    EXPECT_EQ(s.lap, 2);
    // Afterwards 0.8 seconds have passed since the first contact and 0.5 since the refused one,
    // and the lock has opened again.
    world_.StepSeconds(0.5);
    armLastWaypoint();
    s.TriggerEntered(*track_->finishLine);
    EXPECT_EQ(s.lap, 3);
}

TEST_F(StatisticsTest, ATimeTrialNeverFinishesByLaps) {
    Statistics& s = *Begin(RaceType::TimeTrial);
    EXPECT_TRUE(s.infiniteLaps);
    // 2010 units give five counted contacts, at 400 to 2000, so lap 1 becomes 6, well past the
    // three laps that end a circuit race.
    Ride(400 * 5 + 10, 80.0f);
    EXPECT_EQ(s.lap, 6);
    EXPECT_FALSE(s.finishedRace);
    EXPECT_TRUE(ui_->infos.empty() || ui_->infos.back() != "Final Lap!");
}

TEST_F(StatisticsTest, LapClocksRestartEachLapAndTheBestLapFeedsTheGhost) {
    Begin();
    auto* ghost = racer_->gameObject()->AddComponent<FakeGhost>();
    Ride(400, 40.0f);  // 440 units from the grid: 11 s
    EXPECT_NEAR(racer_->prevLapCounter, 11.0f, 0.05f);
    EXPECT_NEAR(racer_->bestLapCounter, 11.0f, 0.05f);
    EXPECT_LT(racer_->lapTimeCounter, 0.05f);
    Ride(800, 50.0f);  // 8 s
    EXPECT_NEAR(racer_->bestLapCounter, 8.0f, 0.05f);
    EXPECT_EQ(racer_->bestLapTime, RaceManager::FormatTime(racer_->bestLapCounter));
    // The clock stands just short of 8 s at the line, and the seconds are cut, not rounded up, so
    // the text begins with 00:07.
    EXPECT_EQ(racer_->prevLapTime.substr(0, 5), "00:07");
    // Slower than the best, so the best stays at 8 s while the total goes on: 11 + 8 + 20 = 39 s.
    Ride(1200, 20.0f);  // 20 s
    EXPECT_NEAR(racer_->bestLapCounter, 8.0f, 0.05f);
    EXPECT_NEAR(racer_->totalTimeCounter, 39.0f, 0.1f);
    // The first lap reports {true, false}, the faster second lap {false, true} and the slower
    // third {false, false}.
    EXPECT_EQ(ghost->calls,
              (std::vector<std::pair<bool, bool>>{{true, false}, {false, true}, {false, false}}));
}

TEST_F(StatisticsTest, BestLapTimesAreKeptPerSceneAndOnlyForThePlayer) {
    engine::test::TempFolder assets;
    // Empty scenes are enough here: what matters is that the active scene's name changes, since it
    // goes into the keys.
    for (const char* scene : {"Harbour", "Canyon", "Dunes"})
        assets.Write(std::string("scenes/") + scene + ".json", "{\"objects\": []}");
    engine::Application::SetAssetsPath(assets.path());

    struct Lap {
        const char* scene;
        float seconds;
        float storedAfter;
        bool announced;
    };
    // On Harbour 60 does not beat the stored 50 and stays silent, while 40 does and is announced.
    const Lap laps[] = {
        {"Harbour", 50.0f, 50.0f, true},  // the first lap on a track is always its best
        {"Harbour", 60.0f, 50.0f, false}, {"Harbour", 40.0f, 40.0f, true},
        {"Canyon", 70.0f, 70.0f, true},  // another track keeps its own time
        {"Dunes", 80.0f, 80.0f, true},   // a damaged stored time counts as none
    };
    // Text stored where a float is read gives no usable time, so 80 s still becomes the record on
    // Dunes.
    PlayerPrefs::SetString("BestTimeFloatDunes", "fast");
    // Each lap is ridden in a freshly loaded scene of its own, with its own interface.
    engine::Object::DestroyImmediate(ui_->gameObject());
    for (const Lap& lap : laps) {
        SCOPED_TRACE(std::string(lap.scene) + " " + std::to_string(lap.seconds));
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow(lap.scene));
        ui_ = world_.Create("UI")->AddComponent<FakeRaceUI>();
        Statistics& s = *Begin();
        Statistics* rival = MakeRacer(world_, "Rival", false);
        world_.Step();
        s.lapTimeCounter = lap.seconds;
        s.NewLap();
        // One second would beat each stored time, so the values checked below would show it if an
        // opponent's lap were saved.
        rival->lapTimeCounter = 1.0f;
        rival->NewLap();
        EXPECT_EQ(engine::PlayerPrefs::TryGetFloat(std::string("BestTimeFloat") + lap.scene),
                  lap.storedAfter);
        EXPECT_EQ(PlayerPrefs::GetString(std::string("BestTime") + lap.scene),
                  RaceManager::FormatTime(lap.storedAfter));
        EXPECT_EQ(ui_->infos, lap.announced ? std::vector<std::string>{"New best time!"}
                                            : std::vector<std::string>{});
    }
    EXPECT_EQ(engine::PlayerPrefs::TryGetFloat("BestTimeFloatHarbour"), 40.0f);
    // A time under the bare key would be shared by all tracks, so it must not exist.
    EXPECT_FALSE(PlayerPrefs::HasKey("BestTimeFloat"));
}

TEST_F(StatisticsTest, ANewBestTimeIsOnDiskAtOnce) {
    ASSERT_TRUE(PlayerPrefs::Open(world_.dataFolder()));
    Statistics& s = *Begin();
    // The record is set without a save call here, so finding the key in the file shows that NewLap
    // had it written out.
    s.lapTimeCounter = 52.5f;
    s.NewLap();
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    const std::string text =
        engine::ReadWholeFile(world_.dataFolder() / PlayerPrefs::kFileName).value_or("");
    EXPECT_NE(text.find("\"BestTimeFloat" + scene + "\""), std::string::npos) << text;
    // The preferences are shared through static calls, so they are reset rather than left tied to
    // this test's folder.
    PlayerPrefs::Reset();
}

TEST_F(StatisticsTest, OnlyLapsTimedUpwardsSetABestLap) {
    // A count-down clock holds the time left at the line, which is no lap time:
    // neither the racer's best lap nor the track's record may come from it.
    struct Case {
        RaceType type;
        bool timeLimit;
        bool setsBest;
    };
    const Case cases[] = {{RaceType::Circuit, false, true},
                          {RaceType::Checkpoints, false, false},
                          {RaceType::Elimination, false, false},
                          {RaceType::Drift, true, false},
                          {RaceType::Drift, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(engine::EnumName(c.type)) + (c.timeLimit ? " timed" : ""));
        // Stored times outlive a case's world, so without this a record from an earlier case would
        // pass for one of this case.
        PlayerPrefs::DeleteAll();
        engine::test::TestWorld world;
        TrackScene track(world);
        track.race->_raceType = c.type;
        track.race->timeLimit = c.timeLimit;
        Statistics* s = MakeRacer(world, "Player", true);
        world.Step();
        track.race->raceStarted = true;
        s->lapTimeCounter = -0.4f;  // the clock ran out in this frame
        s->NewLap();
        // A second lap with an ordinary looking value: in the count-down cases 41.5 is time left,
        // and neither it nor -0.4 may end up as a best time.
        s->lapTimeCounter = 41.5f;
        s->NewLap();
        const std::string scene = engine::SceneManager::GetActiveScene().name;
        EXPECT_EQ(PlayerPrefs::HasKey("BestTimeFloat" + scene), c.setsBest);
        EXPECT_EQ(PlayerPrefs::HasKey("BestTime" + scene), c.setsBest);
        EXPECT_EQ(s->bestLapCounter != 0.0f, c.setsBest) << s->bestLapCounter;
    }
}

TEST_F(StatisticsTest, CheckpointRaceClockCountsDownGainsTimeAndTimesOut) {
    track_ = nullptr;
    Statistics* s = nullptr;
    {
        track_ = std::make_unique<TrackScene>(world_);
        track_->race->_raceType = RaceType::Checkpoints;
        // Set before the first frame, because the racer's clock takes its start value then.
        track_->race->initialCheckpointTime = 10.0f;
        track_->Enter(world_, {"Player"}, 0);
    }
    // Both are placed under the track's checkpoints before the first frame. The racer's own list
    // then holds the time checkpoint alone, as a speed trap has no part in this race type.
    GameObject* timeCp = AddCheckpoint(CheckpointType::TimeCheckpoint, 100, 10.0f);
    GameObject* trap = AddCheckpoint(CheckpointType::Speedtrap, 200);
    world_.Step();
    racer_ = s = TrackScene::Racer("Player");
    ASSERT_TRUE(s);
    track_->race->raceStarted = true;
    ASSERT_EQ(s->checkpoints.size(), 1u);
    EXPECT_EQ(s->checkpoints[0].get(), timeCp);
    EXPECT_FLOAT_EQ(s->lapTimeCounter, 10.0f);
    EXPECT_EQ(track_->race->timerType, TimerType::CountDown);

    world_.StepSeconds(4.0);
    s->TriggerEntered(*timeCp);
    // 10 - 4 + 10 = 16 seconds: the bonus is added to the time left and does not restart the
    // clock.
    EXPECT_NEAR(s->lapTimeCounter, 16.0f, 0.03f);
    EXPECT_EQ(s->checkpoint, 1);
    EXPECT_EQ(ui_->infos, std::vector<std::string>{"+ 00:10:00"});
    EXPECT_EQ(ui_->infoSeconds.back(), 1.0f);
    EXPECT_EQ(sound_->played, std::vector<RaceSoundClip>{RaceSoundClip::checkpointSound});
    // Once per lap, and a speed trap does not count in this race type.
    world_.StepSeconds(1.0);
    s->TriggerEntered(*timeCp);
    s->TriggerEntered(*trap);
    EXPECT_EQ(s->checkpoint, 1);
    EXPECT_EQ(s->speedRecord, 0.0f);

    // About 15 seconds were left after the last wait, so 16 more carry the clock through zero.
    world_.StepSeconds(16.0);
    EXPECT_TRUE(s->knockedOut);
    // Knocked out once, by the race: the player's race is over and its bike
    // rides on clear of the others.
    EXPECT_EQ(track_->race->_raceState, RaceState::KnockedOut);
    EXPECT_EQ(std::count(ui_->infos.begin(), ui_->infos.end(), "Player timed out."), 1);
    EXPECT_EQ(s->transform()->GetChild(0)->gameObject()->layer(), IgnoreCollisionLayer());
    float clock = s->lapTimeCounter;
    EXPECT_LE(clock, 0.0f);
    // The clock has to stand still after the knockout, or it would go on below zero.
    world_.StepSeconds(1.0);
    EXPECT_EQ(s->lapTimeCounter, clock);
}

TEST_F(StatisticsTest, SpeedTrapsAddTheVehiclesSpeedOnlyInSpeedTrapRaces) {
    for (RaceType type : {RaceType::SpeedTrap, RaceType::Circuit}) {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        auto* ui = world.Create("UI")->AddComponent<FakeRaceUI>();
        auto* sound = world.Create("Sound")->AddComponent<FakeSound>();
        TrackScene track(world);
        track.race->_raceType = type;
        GameObject* trap = world.Create("Trap", track.checkpoints);
        trap->AddComponent<Checkpoint>()->checkpointType = CheckpointType::Speedtrap;
        // The speed recorded at the contact is the vehicle's own, and the message shows it
        // unrounded.
        track.Enter(world, {"Player"}, 0)[0]->GetComponent<FakeVehicle>()->speed = 87.34521f;
        world.Step();
        Statistics* s = TrackScene::Racer("Player");
        ASSERT_TRUE(s);
        track.race->raceStarted = true;
        s->TriggerEntered(*trap);
        SCOPED_TRACE(std::string(engine::EnumName(type)));
        if (type == RaceType::SpeedTrap) {
            EXPECT_FLOAT_EQ(s->speedRecord, 87.34521f);
            EXPECT_EQ(ui->infos, std::vector<std::string>{"+ 87.34521 mph"});
            EXPECT_EQ(sound->played, std::vector<RaceSoundClip>{RaceSoundClip::speedTrapSound});
        } else {
            EXPECT_EQ(s->speedRecord, 0.0f);
            EXPECT_TRUE(ui->infos.empty());
        }
        // The checkpoint lock engages either way.
        EXPECT_TRUE(s->checkpointTriggered);
    }
}

TEST_F(StatisticsTest, CountDownClocksByRaceType) {
    struct Case {
        RaceType type;
        bool timeLimit;
        float start;
        bool finishesAtZero;
    };
    const Case cases[] = {
        {RaceType::Elimination, false, 2.0f, false},  // runs on below zero
        {RaceType::Drift, true, 2.0f, true},          // the drift clock ends the race
        {RaceType::Drift, false, 0.0f, false},        // counts up
    };
    for (const Case& c : cases) {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        TrackScene track(world);
        track.race->_raceType = c.type;
        track.race->timeLimit = c.timeLimit;
        // Both limits are 2 s, and are set before the first frame so that the clock starts from
        // them.
        track.race->eliminationTime = 2.0f;
        track.race->driftTimeLimit = 2.0f;
        track.Enter(world, {"Player"}, 0);
        world.Step();
        Statistics* s = TrackScene::Racer("Player");
        ASSERT_TRUE(s);
        SCOPED_TRACE(std::string(engine::EnumName(c.type)));
        EXPECT_FLOAT_EQ(s->lapTimeCounter, c.start);
        track.race->raceStarted = true;
        // Three seconds outlast the 2 s clocks by one: elimination reads -1, the timed drift race
        // has ended, and the untimed one reads 3.
        world.StepSeconds(3.0);
        EXPECT_EQ(s->finishedRace, c.finishesAtZero);
        EXPECT_EQ(track.race->raceCompleted, c.finishesAtZero);
        // Unlike in a checkpoint race, running out of time here does not knock the racer out.
        EXPECT_FALSE(s->knockedOut);
        if (c.type == RaceType::Elimination) {
            EXPECT_NEAR(s->lapTimeCounter, -1.0f, 0.05f);
        }
        if (!c.timeLimit && c.type == RaceType::Drift) {
            EXPECT_NEAR(s->lapTimeCounter, 3.0f, 0.05f);
        }
    }
}

TEST_F(StatisticsTest, RidingAgainstTheTrackIsFlaggedAfterASecondAboveFiveUnitsPerSecond) {
    // One speed on each side of the limit of 5, with the rest of the case the same.
    for (float speed : {6.0f, 4.0f}) {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        TrackScene track(world);
        track.race->forceWrongwayRespawn = true;
        RespawnWatch* watch = WatchedRivalInARunningRace(world, track);
        ASSERT_TRUE(watch);
        Statistics* s = watch->GetComponent<Statistics>();
        float d = 160.0f;
        auto place = [&] {
            RoutePoint p = track.circuit->GetRoutePoint(d);
            s->transform()->SetPosition(p.position);
            s->transform()->SetRotation(engine::Quaternion::LookRotation(-p.direction));
        };
        place();
        // The tracker starts from the placed distance, so it does not have to catch up from the
        // grid.
        s->GetComponent<ProgressTracker>()->progressDistance = d;
        world.Step();
        bool flaggedEarly = false, flaggedLater = false;
        // Where the racer stood after each frame it was put back, against where it was placed.
        std::vector<engine::Vector3> putBack;
        // 350 frames are 7 s, enough for one second until the flag and five more until the
        // respawn. At 6 units per second the ride goes from 160 back to 118.
        for (int frame = 0; frame < 350; ++frame) {
            d -= speed * 0.02f;
            place();
            const engine::Vector3 placed = s->transform()->position();
            world.Step();
            // The next pass places the racer again, so a respawn has to be caught right after the
            // frame. A gap from the placed position means the racer was moved during it.
            if (engine::Vector3::Distance(s->transform()->position(), placed) > 1e-3f)
                putBack.push_back(s->transform()->position());
            // 45 frames are 0.9 s, still short of the one second needed. In the later frames the
            // flag is no longer read after a put-back, so the result describes the first wrong-way
            // ride.
            if (frame < 45)
                flaggedEarly = flaggedEarly || s->goingWrongway;
            else if (putBack.empty())
                flaggedLater = flaggedLater || s->goingWrongway;
        }
        SCOPED_TRACE(speed);
        EXPECT_FALSE(flaggedEarly);
        EXPECT_EQ(flaggedLater, speed > 5.0f);
        // Going the wrong way for 5 seconds with the forced respawn on puts it
        // back: on the node it passed last, clear of the others.
        ASSERT_EQ(watch->respawns.size(), speed > 5.0f ? 1u : 0u);
        ASSERT_EQ(putBack.size(), watch->respawns.size());
        if (!putBack.empty()) {
            ASSERT_TRUE(s->lastPassedNode);
            EXPECT_LT(
                engine::Vector3::Distance(
                    putBack[0], s->lastPassedNode->transform()->position() + Vector3(0, 1, 0)),
                1e-3f);
        }
    }
}

TEST_F(StatisticsTest, ARacerOnItsSideForFiveSecondsIsPutBackOnItsLastWaypoint) {
    struct Case {
        bool finished;
        bool knockedOut;
        bool respawned;
    };
    // Having finished does not stop the respawn; being knocked out does, even for a racer that has
    // also finished.
    const Case cases[] = {{false, false, true}, {true, false, true}, {true, true, false}};
    for (const Case& c : cases) {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        TrackScene track(world);
        RespawnWatch* watch = WatchedRivalInARunningRace(world, track);
        ASSERT_TRUE(watch);
        Statistics* s = watch->GetComponent<Statistics>();
        const engine::Vector3 onItsSideAt = s->transform()->position();
        s->finishedRace = c.finished;
        s->knockedOut = c.knockedOut;
        // A waypoint away from the grid, so being put back there cannot be mistaken for staying in
        // place.
        s->lastPassedNode = s->path[2];
        s->transform()->SetRotation(engine::Quaternion::Euler(0, 0, 90));
        world.StepSeconds(4.9);
        EXPECT_TRUE(watch->respawns.empty());
        // 4.9 + 0.2 = 5.1 s, just over the five seconds.
        world.StepSeconds(0.2);
        ASSERT_EQ(watch->respawns.size(), c.respawned ? 1u : 0u);
        if (c.respawned) {
            // Put back upright one unit above its last waypoint, facing along the
            // track, clear of the others for 3 seconds.
            const engine::Transform* node = s->path[2]->transform();
            EXPECT_LT(engine::Vector3::Distance(watch->respawns[0].position,
                                                node->position() + Vector3(0, 1, 0)),
                      1e-3f);
            // A quaternion and its negative mean the same turn, so the sign of the dot product is
            // dropped.
            EXPECT_GT(
                std::fabs(engine::Quaternion::Dot(watch->respawns[0].rotation, node->rotation())),
                0.9999f);
            EXPECT_LT(s->reviveTimer, 0.1f);
            // Long enough for the 3 seconds clear of the others to end; the racer is upright again
            // and no second respawn may follow.
            world.StepSeconds(3.1);
            EXPECT_NEAR(watch->respawns[0].clearSeconds, 3.0, 0.03);
            EXPECT_EQ(watch->respawns.size(), 1u);
        } else {
            EXPECT_LT(engine::Vector3::Distance(s->transform()->position(), onItsSideAt), 1e-3f);
        }
    }
}

TEST_F(StatisticsTest, LapKnockoutTakesOutTheLastWhenTheSecondToLastCompletesALap) {
    struct Case {
        int rank;
        bool knocksOut;
    };
    // With three racers the second to last has rank 2; the leader and the last one complete a lap
    // without effect.
    for (const Case& c : {Case{2, true}, Case{1, false}, Case{3, false}}) {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        TrackScene track(world);
        track.race->_raceType = RaceType::LapKnockout;
        // On the grid in this order: C is last.
        track.Enter(world, {"A", "You", "C"}, 1);
        world.StepSeconds(1.0);  // the ranking places them
        track.ranks->RefreshRacerCount();
        ASSERT_EQ(track.ranks->currentRacers, 3);
        Statistics* a = TrackScene::Racer("A");
        Statistics* you = TrackScene::Racer("You");
        Statistics* last = TrackScene::Racer("C");
        ASSERT_EQ(RaceKnockouts::GetLastPlace(), last);
        // The rank is written by hand and used at once, with no frame between in which a rank step
        // could replace it.
        a->rank = c.rank;
        a->NewLap();
        SCOPED_TRACE(c.rank);
        EXPECT_EQ(last->knockedOut, c.knocksOut);
        EXPECT_FALSE(a->knockedOut);
        EXPECT_FALSE(you->knockedOut);
        EXPECT_EQ(track.ranks->currentRacers, c.knocksOut ? 2 : 3);
    }
}

TEST_F(StatisticsTest, AFinishedRacerStopsWhenItMayNotRideOn) {
    Statistics& s = *Begin(RaceType::Circuit, false);
    track_->race->continueAfterFinish = false;
    FakeVehicle& vehicle = *s.GetComponent<FakeVehicle>();
    // Set by hand so that the change made by the finish can be seen.
    vehicle.controllable = true;
    s.FinishRace();
    EXPECT_TRUE(s.finishedRace);
    EXPECT_FALSE(vehicle.controllable) << "the race took the controls away";
    // Only the first finish does it.
    vehicle.controllable = true;
    s.FinishRace();
    EXPECT_TRUE(vehicle.controllable);
    // An opponent's finish is not the player's.
    EXPECT_FALSE(track_->race->raceCompleted);
}

// The finish line as the physics layer reports it: a racer's body passing
// through the line's trigger box completes a lap once.
TEST_F(StatisticsTest, ABodyPassingThroughTheFinishLineTriggerCompletesALap) {
    Statistics& s = *Begin();
    auto* line = track_->finishLine->AddComponent<engine::BoxCollider>();
    line->size = {12, 6, 1};
    line->isTrigger = true;
    // The line's box covers z 4.5 to 5.5. The racer starts at z -3 and would reach 12 after 1.5 s
    // at 10 units per second, so its body goes right through.
    track_->finishLine->transform()->SetPosition({0, 0, 5});
    s.transform()->SetPosition({0, 0, -3});
    s.transform()->SetRotation(engine::Quaternion::identity);
    s.gameObject()->AddComponent<engine::BoxCollider>()->size = {1, 1, 2};
    auto* body = s.gameObject()->AddComponent<engine::Rigidbody>();
    // Without gravity the body keeps its height and moves straight along z.
    body->useGravity = false;
    s.passednodes.back() = true;
    world_.Step();
    ASSERT_TRUE(s.passedAllNodes);
    body->SetVelocity({0, 0, 10});
    world_.StepSeconds(1.5);
    EXPECT_GT(s.transform()->position().z, 9.0f);
    EXPECT_EQ(s.lap, 2);
    EXPECT_EQ(world_.log().Count("FinishTriggered"), 1u);
}

// Who rides the racer: the player's controls or the computer driver, found by
// the kind of driver they are; the control subsystem makes a missing one.
TEST_F(StatisticsTest, TheComputerTakesOverAPlayersRacerAndHandsItBack) {
    RegisterGameComponents();
    Statistics& s = *Begin();
    engine::Component* player = s.gameObject()->AddComponent<PlayerControl>();
    ASSERT_TRUE(player);
    // The racer has no OpponentControl yet. AIMode adds one and disables the player's control
    // without removing it, so PlayerMode can turn it back on.
    s.AIMode();
    engine::Component* driver = s.GetComponent<OpponentControl>();
    ASSERT_TRUE(driver);
    EXPECT_FALSE(player->enabled());
    EXPECT_TRUE(driver->enabled());
    s.PlayerMode();
    EXPECT_TRUE(player->enabled());
    EXPECT_FALSE(driver->enabled());
    // One of each, however often it switches.
    s.AIMode();
    s.PlayerMode();
    // Counts components by their dynamic type; a lambda template that takes no arguments has to be
    // called through operator() with the type spelled out.
    auto count = [&]<class T>() {
        int n = 0;
        for (const auto& c : s.gameObject()->components())
            n += dynamic_cast<T*>(c.get()) != nullptr;
        return n;
    };
    EXPECT_EQ(count.operator()<PlayerControl>(), 1);
    EXPECT_EQ(count.operator()<OpponentControl>(), 1);

    // A racer the computer drives is not taken over again, and one without
    // either control stays as it is.
    Statistics* rival = MakeRacer(world_, "Rival", false);
    rival->AIMode();
    rival->PlayerMode();
    EXPECT_FALSE(rival->GetComponent<OpponentControl>());
    EXPECT_FALSE(rival->GetComponent<PlayerControl>());
}

TEST_F(StatisticsTest, WithoutARaceManagerTheRecordSwitchesItselfOff) {
    // A circuit exists, so the empty path below comes from the absent manager and not from an
    // absent track.
    BuildCircuit(world_, Square());
    Statistics* s = MakeRacer(world_, "Lonely", false);
    world_.Step();
    EXPECT_FALSE(s->enabled());
    EXPECT_TRUE(s->path.empty());
}

}
}
