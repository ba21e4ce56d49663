#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "control/InputManager.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "race/Checkpoint.h"
#include "race/RaceKnockouts.h"
#include "race/RaceStandingsSeam.h"
#include "race/RaceTestSupport.h"
#include "race/RacerGhostRecorderSeam.h"
#include "race/TimeTrialConfig.h"

namespace leanline::test {
namespace {

// The real knock-out rules; racers are placed by the test (scripted racers the
// test moves along the circuit) instead of from vehicle templates.
struct ScriptedRules : RealRules {
    std::function<void(RaceManager&)> spawn;
    void SpawnRacers(RaceManager& race) override {
        if (spawn) spawn(race);
    }
};

struct FakeStandings : engine::Behaviour, RaceStandingsSeam {
    std::vector<std::string> fails;
    void RefreshInRaceStandings() override {}
    void SetFailRace(const std::string& title, const std::string& reason) override {
        fails.push_back(title + "|" + reason);
    }
};

struct FakeGhostRecorder : engine::Behaviour, RacerGhostRecorderSeam {
    std::vector<bool> records;
    void SetRecord(bool record) override { records.push_back(record); }
};

// A whole race on the 400-unit square with racers the test rides along the
// circuit at constant speeds once their vehicles are controllable; the finish
// line is touched whenever a racer passes distance 0 of a lap. The countdown
// runs without its delay ("GO!" about 4 s after the start).
class ScriptedRace {
public:
    struct Rider {
        Statistics* stats;
        float speed;     // units per second
        float distance;  // along the circuit
        double knockedOutAt = -1;
        int lapAtKnockout = 0;
        double finishedAt = -1;
    };

    explicit ScriptedRace(RaceType type) {
        ui = world.Create("Race UI")->AddComponent<FakeRaceUI>();
        standings = ui->gameObject()->AddComponent<FakeStandings>();
        replay = track.race->gameObject()->AddComponent<FakeReplay>();
        track.race->_raceType = type;
        track.race->countdownDelay = 0.0f;
    }

    // Racers in grid order: the first name is the player when `playerSlot`
    // is its index.
    void Enter(const std::vector<std::pair<std::string, float>>& racers, int playerSlot) {
        rules.spawn = [this, racers, playerSlot](RaceManager& race) {
            for (std::size_t i = 0; i < racers.size(); ++i) {
                const float at = -40.0f - 10.0f * static_cast<float>(i);
                Statistics* s =
                    MakeRacer(world, racers[i].first, static_cast<int>(i) == playerSlot);
                world.Create("Body", s->gameObject());
                track.Place(*s->gameObject(), at);
                riders.push_back({s, racers[i].second, at});
            }
            RankManager::instance->RefreshRacerCount();
            race.StartCoroutine(race.Countdown(race.countdownDelay));
        };
    }

    // One frame: controllable racers move on, then the frame runs, then the
    // line is touched by those that passed it.
    void Step() {
        std::vector<Rider*> crossing;
        for (Rider& r : riders) {
            if (!r.stats->GetComponent<FakeVehicle>()->controllable) continue;
            float next = r.distance + r.speed * 0.02f;
            if (std::floor(next / track.circuit->Length) >
                std::floor(r.distance / track.circuit->Length))
                crossing.push_back(&r);
            r.distance = next;
            track.Place(*r.stats->gameObject(), r.distance);
        }
        world.Step();
        for (Rider* r : crossing) {
            r->stats->TriggerEntered(*track.finishLine);
            if (onLine) onLine(*r);
        }
        for (Rider& r : riders) {
            if (r.stats->knockedOut && r.knockedOutAt < 0) {
                r.knockedOutAt = SinceGo();
                r.lapAtKnockout = r.stats->lap;
            }
            if (r.stats->finishedRace && r.finishedAt < 0) r.finishedAt = SinceGo();
        }
        if (track.race->raceStarted && goAt < 0) goAt = engine::Time::time();
    }

    void RunFor(double seconds) {
        const double until = engine::Time::time() + seconds;
        while (engine::Time::time() + 1e-9 < until)
            Step();
    }

    double SinceGo() const { return goAt < 0 ? -1 : engine::Time::time() - goAt; }
    Rider& rider(const std::string& name) {
        return *std::find_if(riders.begin(), riders.end(), [&](const Rider& r) {
            return r.stats->racerDetails.racerName == name;
        });
    }
    int LayerOfBody(const Rider& r) const {
        return r.stats->transform()->GetChild(0)->gameObject()->layer();
    }
    std::vector<std::string> KnockoutOrder() const {
        std::vector<const Rider*> out;
        for (const Rider& r : riders)
            if (r.knockedOutAt >= 0) out.push_back(&r);
        std::sort(out.begin(), out.end(),
                  [](const Rider* a, const Rider* b) { return a->knockedOutAt < b->knockedOutAt; });
        std::vector<std::string> names;
        for (const Rider* r : out)
            names.push_back(r->stats->racerDetails.racerName);
        return names;
    }

    RaceStateGuard guard;
    AnalyticsRecorder analytics;
    engine::test::TestWorld world;
    ScriptedRules rules;
    TrackScene track{world};
    FakeRaceUI* ui = nullptr;
    FakeStandings* standings = nullptr;
    FakeReplay* replay = nullptr;
    std::vector<Rider> riders;
    // Whatever else sees the line when a racer crosses it.
    std::function<void(Rider&)> onLine;
    double goAt = -1;
};

// Time after "GO!" at which a racer starting `behind` units before the line
// at `speed` completes lap `lap` (the first crossing only starts lap 1).
double LapDoneAt(float behind, float speed, int lap) {
    return (400.0 * lap + behind) / speed;
}

// On every lap, when the second-to-last of the racers still in completes it,
// the last is knocked out; the race has one lap fewer than racers.
TEST(LapKnockoutRace, TheLastIsKnockedOutEachLapUntilOneIsLeft) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, float>> racers;  // grid order, speeds
        int playerSlot;
        std::vector<std::string> knockedOut;  // in order
        std::vector<double> knockedOutAt;     // s after GO
        bool playerKnockedOut;
    };
    const Case cases[] = {
        {"PlayerWins",
         {{"You", 40}, {"Ada", 38}, {"Bo", 36}, {"Cy", 34}},
         0,
         {"Cy", "Bo", "Ada"},
         {LapDoneAt(60, 36, 1), LapDoneAt(50, 38, 2), LapDoneAt(40, 40, 3)},
         false},
        {"PlayerThird",
         {{"Ada", 40}, {"Bo", 38}, {"You", 36}, {"Cy", 34}},
         2,
         {"Cy", "You", "Bo"},
         {LapDoneAt(60, 36, 1), LapDoneAt(50, 38, 2), LapDoneAt(40, 40, 3)},
         true},
        {"TwoRacersOneLap", {{"You", 40}, {"Ada", 38}}, 0, {"Ada"}, {LapDoneAt(40, 40, 1)}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedRace race(RaceType::LapKnockout);
        race.track.race->totalRacers = static_cast<int>(c.racers.size());
        race.track.race->totalLaps = 7;
        race.Enter(c.racers, c.playerSlot);
        race.Step();
        ASSERT_EQ(race.track.race->totalLaps, static_cast<int>(c.racers.size()) - 1)
            << "laps = racers - 1, whatever was authored";
        race.RunFor(45.0);

        ASSERT_EQ(race.KnockoutOrder(), c.knockedOut);
        for (std::size_t i = 0; i < c.knockedOut.size(); ++i)
            EXPECT_NEAR(race.rider(c.knockedOut[i]).knockedOutAt, c.knockedOutAt[i], 0.05)
                << c.knockedOut[i];
        EXPECT_EQ(RankManager::instance->currentRacers, 1);

        // Knocked-out racers ride on clear of the others and count no more laps.
        const int ignore = engine::LayerMask::NameToLayer("IgnoreCollision");
        for (const std::string& name : c.knockedOut) {
            const ScriptedRace::Rider& r = race.rider(name);
            EXPECT_EQ(race.LayerOfBody(r), ignore) << name;
            EXPECT_FALSE(r.stats->finishedRace) << name;
            EXPECT_EQ(r.stats->lap, r.lapAtKnockout) << name;
        }
        const std::string winner = c.racers[0].first;
        EXPECT_TRUE(race.rider(winner).stats->finishedRace);
        EXPECT_NEAR(race.rider(winner).finishedAt,
                    LapDoneAt(40, c.racers[0].second, static_cast<int>(c.racers.size()) - 1), 0.05);

        RaceManager& manager = *race.track.race;
        const Statistics& player = *race.riders[static_cast<std::size_t>(c.playerSlot)].stats;
        if (c.playerKnockedOut) {
            EXPECT_EQ(manager._raceState, RaceState::KnockedOut);
            EXPECT_FALSE(manager.raceCompleted) << "a knocked-out player has no finishing place";
            EXPECT_EQ(race.standings->fails,
                      std::vector<std::string>{"KNOCKED OUT|You were knocked out of the race."});
            EXPECT_FALSE(race.replay->recording);
            EXPECT_EQ(race.analytics.names(), std::vector<std::string>{"level_0_started"});
        } else {
            EXPECT_TRUE(player.finishedRace);
            EXPECT_TRUE(manager.raceCompleted);
            EXPECT_EQ(manager.playerRank, 1);
            EXPECT_EQ(manager._raceState, RaceState::Complete);
            EXPECT_TRUE(race.standings->fails.empty());
        }
        std::vector<std::string> infos;
        for (const std::string& name : c.knockedOut)
            infos.push_back(name + " knocked out.");
        std::vector<std::string> shown;
        for (const std::string& info : race.ui->infos)
            if (info.find(" knocked out.") != std::string::npos) shown.push_back(info);
        EXPECT_EQ(shown, infos);
    }
}

// The count-down clock of a checkpoint race reaching zero takes the racer out.
TEST(CheckpointsRace, TheClockAtZeroTimesTheRacerOut) {
    ScriptedRace race(RaceType::Checkpoints);
    race.track.race->initialCheckpointTime = 8.0f;
    GameObject* cp = race.world.Create("Time Checkpoint 1", race.track.checkpoints);
    cp->transform()->SetPosition(race.track.circuit->GetRoutePosition(100.0f));
    auto* checkpoint = cp->AddComponent<Checkpoint>();
    checkpoint->checkpointType = CheckpointType::TimeCheckpoint;
    checkpoint->timeToAdd = 6.0f;
    // Ada reaches the checkpoint (140 units on) after 7 s and gains 6 s; the
    // player would need 15 s and runs out after 8.
    race.Enter({{"Ada", 20}, {"You", 10}}, 1);
    std::vector<float> playerClock;
    while (engine::Time::time() < 40.0) {
        race.Step();
        ScriptedRace::Rider& ada = race.rider("Ada");
        if (race.SinceGo() > 0 && ada.distance >= 100.0f && ada.distance < 101.0f)
            ada.stats->TriggerEntered(*cp);
    }
    ScriptedRace::Rider& you = race.rider("You");
    ScriptedRace::Rider& ada = race.rider("Ada");
    EXPECT_NEAR(you.knockedOutAt, 8.0, 0.03);
    EXPECT_EQ(ada.stats->checkpoint, 1);
    EXPECT_NEAR(ada.knockedOutAt, 14.0, 0.03);
    EXPECT_EQ(race.KnockoutOrder(), (std::vector<std::string>{"You", "Ada"}));

    RaceManager& manager = *race.track.race;
    EXPECT_EQ(manager._raceState, RaceState::KnockedOut);
    EXPECT_EQ(race.ui->panelStates.back(), RaceState::KnockedOut);
    EXPECT_EQ(race.standings->fails, std::vector<std::string>{"TIMED OUT|You ran out of time."});
    std::vector<std::string> outs;
    for (const std::string& info : race.ui->infos)
        if (info.find("timed out.") != std::string::npos) outs.push_back(info);
    EXPECT_EQ(outs, (std::vector<std::string>{"You timed out.", "Ada timed out."}));
    EXPECT_FALSE(race.replay->recording);
    EXPECT_FALSE(manager.raceCompleted);
    EXPECT_EQ(race.analytics.names(), std::vector<std::string>{"level_0_started"})
        << "no outcome event for a timed-out player";
    EXPECT_EQ(RankManager::instance->currentRacers, 0);
    const int ignore = engine::LayerMask::NameToLayer("IgnoreCollision");
    EXPECT_EQ(race.LayerOfBody(you), ignore);
    EXPECT_EQ(race.LayerOfBody(ada), ignore);
    // The clocks stopped where they ran out; the lap-time text shows it.
    EXPECT_LE(you.stats->lapTimeCounter, 0.0f);
    EXPECT_GT(you.stats->lapTimeCounter, -0.03f);
    EXPECT_EQ(you.stats->currentLapTime, RaceManager::FormatTime(you.stats->lapTimeCounter));
    EXPECT_NEAR(you.stats->totalTimeCounter, 8.0f, 0.03f);
}

// Eliminations go on among the computer racers after the player is out, until
// one is left; then nothing more happens.
TEST(EliminationRace, ThePlayerOutFirstAndTheComputerRacersToTheLastOne) {
    ScriptedRace race(RaceType::Elimination);
    race.track.race->eliminationTime = 10.0f;
    race.track.race->totalRacers = 4;
    race.track.race->totalLaps = 20;  // laps would end it too
    race.Enter({{"Ada", 40}, {"Bo", 38}, {"Cy", 36}, {"You", 30}}, 3);
    race.RunFor(50.0);
    EXPECT_EQ(race.KnockoutOrder(), (std::vector<std::string>{"You", "Cy", "Bo"}));
    EXPECT_NEAR(race.rider("You").knockedOutAt, 10.0, 0.05);
    EXPECT_NEAR(race.rider("Cy").knockedOutAt, 20.0, 0.05);
    EXPECT_NEAR(race.rider("Bo").knockedOutAt, 30.0, 0.05);
    EXPECT_FALSE(race.rider("Ada").stats->knockedOut) << "the last one stays in";
    EXPECT_FALSE(race.rider("Ada").stats->finishedRace) << "only the player finishes this way";
    EXPECT_EQ(RankManager::instance->currentRacers, 1);
    EXPECT_EQ(race.track.race->_raceState, RaceState::KnockedOut);
    EXPECT_EQ(race.standings->fails,
              std::vector<std::string>{"ELIMINATED|You were eliminated from the race."});
    EXPECT_FALSE(race.track.race->raceCompleted);
    EXPECT_FALSE(race.replay->recording);
}

// The flying start of a time trial: the bike is placed before the line, rides
// up to it (by itself with auto drive), and the race starts when it crosses.
class TimeTrialStartTest : public ::testing::TestWithParam<bool> {
protected:
    bool AutoDrive() const { return GetParam(); }

    void SetUp() override {
        world.Create("Input Manager")->AddComponent<InputManager>();
        cameras = world.Create("Camera Manager")->AddComponent<FakeCameras>();
        sound = world.Create("Sound Manager")->AddComponent<FakeSound>();
        race.track.race->timeTrialAutoDrive = AutoDrive();
        GameObject* start = world.Create("Time Trial Start");
        race.track.Place(*start, -120.0f);
        race.track.race->timeTrialStartPoint = start;
        race.rules.spawn = [this](RaceManager& r) {
            Statistics* s = MakeRacer(world, "You", true);
            s->transform()->SetPosition(r.timeTrialStartPoint->transform()->position());
            s->transform()->SetRotation(r.timeTrialStartPoint->transform()->rotation());
            // The player's bike as its template has it: the controls on, the
            // computer driver standing by.
            player = s->gameObject()->AddComponent<PlayerControl>();
            driver = s->gameObject()->AddComponent<OpponentControl>();
            driver->SetEnabled(false);
            ghost = s->gameObject()->AddComponent<FakeGhostRecorder>();
            s->gameObject()->AddComponent<TimeTrialConfig>();
            race.riders.push_back({s, 30.0f, -120.0f});
            race.onLine = [this](ScriptedRace::Rider&) {
                if (TimeTrialConfig* c = config()) c->LineCrossed(*race.track.finishLine);
            };
            RankManager::instance->RefreshRacerCount();
            r.StartCoroutine(r.Countdown(r.countdownDelay));
        };
    }

    Statistics& stats() { return *race.riders[0].stats; }
    TimeTrialConfig* config() { return stats().GetComponent<TimeTrialConfig>(); }

    GameComponentsRegistered registered;
    ScriptedRace race{RaceType::TimeTrial};
    engine::test::TestWorld& world = race.world;
    FakeCameras* cameras = nullptr;
    FakeSound* sound = nullptr;
    engine::Component* player = nullptr;
    engine::Component* driver = nullptr;
    FakeGhostRecorder* ghost = nullptr;
};

TEST_P(TimeTrialStartTest, TheRaceStartsAtTheLineAndTheStartRemovesItself) {
    RaceManager& manager = *race.track.race;
    race.Step();
    race.Step();
    ASSERT_EQ(race.riders.size(), 1u);
    EXPECT_EQ(manager._raceState, RaceState::Racing);
    EXPECT_EQ(cameras->calls, std::vector<std::string>{"player"});
    EXPECT_TRUE(stats().GetComponent<FakeVehicle>()->controllable) << "it rides to the line";
    EXPECT_EQ(driver->enabled(), AutoDrive());
    EXPECT_EQ(player->enabled(), !AutoDrive());
    EXPECT_EQ(race.ui->infos,
              AutoDrive() ? std::vector<std::string>{"Auto Drive..."} : std::vector<std::string>{});
    if (AutoDrive()) {
        EXPECT_EQ(race.ui->infoSeconds.back(), 5.0f);
    }

    // The run-up: 120 units at 30 per second, the clocks standing at zero.
    while (race.riders[0].distance < 0.0f) {
        ASSERT_FALSE(manager.raceStarted);
        EXPECT_EQ(stats().currentLapTime, "00:00:00");
        EXPECT_EQ(stats().totalRaceTime, "00:00:00");
        EXPECT_TRUE(race.ui->countdownTexts.empty());
        race.Step();
    }
    const double lineAt = engine::Time::time();
    ASSERT_TRUE(manager.raceStarted);
    ASSERT_EQ(race.ui->countdownTexts.size(), 1u);
    EXPECT_EQ(race.ui->countdownTexts[0].text, "GO!");
    EXPECT_EQ(sound->played, std::vector<RaceSoundClip>{RaceSoundClip::startRaceSound});
    EXPECT_EQ(ghost->records, std::vector<bool>{true}) << "the ghost records the first lap";
    EXPECT_TRUE(player->enabled()) << "the player takes over at the line";
    EXPECT_FALSE(driver->enabled());
    EXPECT_EQ(stats().lap, 1) << "the first crossing starts lap 1";
    // Crossing again within the second changes nothing.
    ASSERT_TRUE(config());
    EXPECT_TRUE(config()->runningRoutine);
    config()->LineCrossed(*race.track.finishLine);
    EXPECT_EQ(race.ui->countdownTexts.size(), 1u);

    race.RunFor(1.1);
    ASSERT_EQ(race.ui->countdownTexts.size(), 2u);
    EXPECT_EQ(race.ui->countdownTexts[1].text, "");
    EXPECT_NEAR(race.ui->countdownTexts[1].gameTime - lineAt, 1.0, 0.03);
    EXPECT_EQ(config(), nullptr) << "the start removed itself";
    EXPECT_NEAR(stats().lapTimeCounter, 1.1f, 0.05f);

    // The next crossing is a lap, and nothing starts again.
    race.RunFor(400.0 / 30.0);
    EXPECT_EQ(stats().lap, 2);
    EXPECT_NEAR(stats().bestLapCounter, 400.0f / 30.0f, 0.05f);
    EXPECT_EQ(race.ui->countdownTexts.size(), 2u);
    EXPECT_EQ(sound->played, std::vector<RaceSoundClip>{RaceSoundClip::startRaceSound});
    EXPECT_EQ(ghost->records, std::vector<bool>{true});
    EXPECT_FALSE(stats().finishedRace) << "laps never end a time trial";
}

INSTANTIATE_TEST_SUITE_P(AutoDriveOnAndOff, TimeTrialStartTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "AutoDrive" : "PlayerRides"; });

}
}
