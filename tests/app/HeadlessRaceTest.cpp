#include "app/HeadlessRace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "control/OpponentControl.h"
#include "control/PlayerControl.h"
#include "effects/IKRacer.h"
#include "platform/animation/Animator.h"
#include "platform/core/Application.h"
#include "platform/core/DataValue.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/data/PlayerPrefs.h"
#include "race/RaceManager.h"
#include "race/RaceTestSupport.h"
#include "race/Statistics.h"
#include "support/TempFolder.h"

namespace leanline::test {
namespace {

using engine::DataValue;

// Whole races on the generated track: the real scene, the real bikes and
// physics, the computer driver on every bike. Each race is short (one lap,
// three opponents) so that all of them together stay within a minute of
// processor time.
struct RaceCase {
    const char* raceType;
    int laps;
    int opponents;
    double seconds;  // the runner's limit; a time trial runs exactly this long
    int seed;
};

std::ostream& operator<<(std::ostream& out, const RaceCase& c) {
    return out << c.raceType;
}

class HeadlessRaceTest : public ::testing::TestWithParam<RaceCase> {
protected:
    void SetUp() override { ASSERT_TRUE(engine::PlayerPrefs::Open(world_.dataFolder())); }
    void TearDown() override { engine::PlayerPrefs::Reset(); }

    // The race as the command line would start it.
    HeadlessRace::Result Race(const RaceCase& c) {
        HeadlessRace::Settings s;
        s.track = "HarbourRing";
        s.raceType = c.raceType;
        s.laps = c.laps;
        s.opponents = c.opponents;
        s.difficulty = "Hard";
        s.seed = c.seed;
        s.seconds = c.seconds;
        HeadlessRace::Result result;
        std::string error;
        EXPECT_TRUE(HeadlessRace::Run(s, result, &error)) << error;
        return result;
    }

    RaceStateGuard guard_;
    GameComponentsRegistered registered_;
    engine::test::TestWorld world_;
};

// The standings agree with the racers' records as the race left them.
void ExpectStandingsMatchTheRacers(const HeadlessRace::Result& result) {
    std::vector<Statistics*> racers = RaceManager::AllRacers();
    ASSERT_EQ(result.racers.size(), racers.size());
    std::map<std::string, Statistics*> byName;
    for (Statistics* s : racers) {
        EXPECT_EQ(s->gameObject()->name.find("(Clone)"), std::string::npos);
        EXPECT_TRUE(byName.emplace(s->racerDetails.racerName, s).second)
            << "two racers called " << s->racerDetails.racerName;
    }

    int players = 0;
    bool seenKnockedOut = false;
    int lastRankStillIn = 0;
    for (std::size_t i = 0; i < result.racers.size(); ++i) {
        const HeadlessRace::RacerResult& row = result.racers[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.place, static_cast<int>(i) + 1) << "places 1..N without gaps";
        ASSERT_TRUE(byName.count(row.name));
        const Statistics& s = *byName[row.name];
        players += row.isPlayer;
        EXPECT_EQ(row.isPlayer, s.IsPlayer());
        EXPECT_EQ(row.finished, s.finishedRace);
        EXPECT_EQ(row.knockedOut, s.knockedOut);
        EXPECT_EQ(row.laps, s.lap - 1);
        EXPECT_EQ(row.bestLap.has_value(), s.bestLapCounter > 0.0f);
        if (row.bestLap) {
            EXPECT_FLOAT_EQ(static_cast<float>(*row.bestLap), s.bestLapCounter);
        }
        // Finished racers have a total time; nobody else has one.
        EXPECT_EQ(row.totalTime.has_value(), s.finishedRace && !s.knockedOut);
        if (row.totalTime) {
            EXPECT_FLOAT_EQ(static_cast<float>(*row.totalTime), s.totalTimeCounter);
            EXPECT_GT(*row.totalTime, 0.0);
            EXPECT_LE(*row.totalTime, result.simulatedSeconds);
        }
        // Knocked-out racers come after everyone still in; those still in in
        // the order of their places.
        if (row.knockedOut) {
            seenKnockedOut = true;
            EXPECT_EQ(s.transform()->GetChild(0)->gameObject()->layer(),
                      engine::LayerMask::NameToLayer("IgnoreCollision"))
                << "knocked out racers ride clear of the others";
        } else {
            EXPECT_FALSE(seenKnockedOut) << "a racer still in listed after a knocked-out one";
            EXPECT_GT(s.rank, lastRankStillIn);
            lastRankStillIn = s.rank;
        }
    }
    EXPECT_EQ(players, 1) << "the player appears exactly once";
}

// The printed standings say what the result says.
void ExpectPrintedStandings(const HeadlessRace::Result& result) {
    std::string error;
    std::optional<DataValue> json = DataValue::Parse(HeadlessRace::FormatJson(result), &error);
    ASSERT_TRUE(json) << error;
    EXPECT_EQ(json->Find("outcome")->AsString(), result.outcome);
    EXPECT_EQ(json->Find("raceType")->AsString(), result.raceType);
    const DataValue::Array& rows = json->Find("racers")->AsArray();
    ASSERT_EQ(rows.size(), result.racers.size());
    const std::string text = HeadlessRace::FormatText(result);
    std::size_t at = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const HeadlessRace::RacerResult& r = result.racers[i];
        EXPECT_EQ(rows[i].Find("place")->AsNumber(), r.place);
        EXPECT_EQ(rows[i].Find("name")->AsString(), r.name);
        EXPECT_EQ(rows[i].Find("knockedOut")->AsBool(), r.knockedOut);
        EXPECT_EQ(rows[i].Find("totalTime")->isNull(), !r.totalTime.has_value());
        EXPECT_EQ(rows[i].Find("respawns")->AsNumber(), r.respawns);
        // The text lists the same racers in the same order.
        std::size_t line = text.find("\n" + std::to_string(r.place) + " ", at);
        ASSERT_NE(line, std::string::npos) << r.name;
        std::size_t end = text.find('\n', line + 1);
        std::string row = text.substr(line, end - line);
        EXPECT_NE(row.find(r.name), std::string::npos) << row;
        EXPECT_NE(row.find(r.knockedOut  ? "Knocked Out"
                           : r.totalTime ? RaceManager::FormatTime(static_cast<float>(*r.totalTime))
                                         : "Running..."),
                  std::string::npos)
            << row;
        at = end;
    }
    EXPECT_NE(text.find("Outcome: " + result.outcome), std::string::npos);
}

const HeadlessRace::RacerResult& PlayerRow(const HeadlessRace::Result& result) {
    return *std::find_if(result.racers.begin(), result.racers.end(),
                         [](const HeadlessRace::RacerResult& r) { return r.isPlayer; });
}

int KnockedOut(const HeadlessRace::Result& result) {
    return static_cast<int>(std::count_if(result.racers.begin(), result.racers.end(),
                                          [](const auto& r) { return r.knockedOut; }));
}

TEST_P(HeadlessRaceTest, TheRaceReachesItsEndAndTheStandingsMatchTheRacers) {
    const RaceCase c = GetParam();
    const std::string type = c.raceType;
    HeadlessRace::Result result = Race(c);
    ASSERT_FALSE(result.racers.empty());
    ExpectStandingsMatchTheRacers(result);
    ExpectPrintedStandings(result);
    const HeadlessRace::RacerResult& player = PlayerRow(result);
    RaceManager& race = *RaceManager::instance;
    std::cout << HeadlessRace::FormatText(result);

    if (type == "TimeTrial") {
        // Runs for its time, alone, lap after lap.
        EXPECT_EQ(result.outcome, "running");
        EXPECT_NEAR(result.simulatedSeconds, c.seconds, 0.021);
        EXPECT_EQ(result.racers.size(), 1u);
        EXPECT_GE(player.laps, 1) << "the computer rode at least one timed lap";
        EXPECT_TRUE(player.bestLap.has_value());
        EXPECT_FALSE(player.finished);
        EXPECT_TRUE(race.raceStarted);
        return;
    }

    // Every other race ends for the player before the runner's limit.
    ASSERT_NE(result.outcome, "running") << "the race did not end in " << c.seconds << " s";
    EXPECT_LT(result.simulatedSeconds, c.seconds);
    if (result.outcome == "knocked_out") {
        EXPECT_TRUE(player.knockedOut);
        EXPECT_EQ(race._raceState, RaceState::KnockedOut);
        EXPECT_FALSE(race.raceCompleted);
        // No finishing place: the rank reported is the place the player is listed at.
        EXPECT_EQ(result.playerRank, player.place) << "the listed place";
    } else {
        ASSERT_TRUE(result.outcome == "completed" || result.outcome == "failed") << result.outcome;
        EXPECT_TRUE(player.finished);
        EXPECT_FALSE(player.knockedOut);
        EXPECT_EQ(race._raceState, RaceState::Complete);
        EXPECT_EQ(result.outcome == "completed", result.playerRank == 1);
        EXPECT_EQ(result.playerRank, race.playerRank);
        if (type != "Drift") {
            EXPECT_EQ(player.place, result.playerRank);
        }
    }

    if (type == "Circuit" || type == "SpeedTrap" || type == "Checkpoints") {
        EXPECT_EQ(race.totalLaps, c.laps);
        EXPECT_EQ(static_cast<int>(result.racers.size()), c.opponents + 1);
        if (result.outcome != "knocked_out") {
            EXPECT_EQ(player.laps, c.laps);
        }
    }
    if (type == "Circuit") {
        // Whoever finished did so in the order of the places (places are
        // written every half second, so two racers finishing within it may
        // keep the order they had before).
        double previous = 0;
        for (const auto& r : result.racers)
            if (r.totalTime) {
                EXPECT_GE(*r.totalTime, previous - 0.5) << r.name;
                previous = std::max(previous, *r.totalTime);
            }
    }
    if (type == "SpeedTrap") {
        // Places by the summed trap speeds; every racer that rode a lap passed the traps.
        for (std::size_t i = 1; i < result.racers.size(); ++i)
            EXPECT_GE(result.racers[i - 1].speedRecord, result.racers[i].speedRecord);
        EXPECT_GT(player.speedRecord, 0.0f);
    }
    Statistics* playerStats = nullptr;
    for (Statistics* s : RaceManager::AllRacers())
        if (s->IsPlayer()) playerStats = s;
    ASSERT_TRUE(playerStats);
    if (type == "Checkpoints" && result.outcome == "knocked_out") {
        EXPECT_LE(playerStats->lapTimeCounter, 0.0f) << "only the clock knocks out here";
    }
    if (type == "LapKnockout") {
        // One lap fewer than racers; the player either rode them all, the
        // last one left, or was knocked out.
        EXPECT_EQ(race.totalLaps, c.opponents);
        if (result.outcome == "knocked_out") {
            EXPECT_GE(KnockedOut(result), 1);
            EXPECT_LE(player.laps, race.totalLaps - 1);
        } else {
            EXPECT_EQ(result.outcome, "completed") << "only the last one left finishes";
            EXPECT_EQ(player.laps, race.totalLaps);
            EXPECT_EQ(KnockedOut(result), c.opponents);
        }
    }
    if (type == "Elimination") {
        // One racer out every 30 s after "GO!". The player's clock ran from
        // "GO!" to the end of the player's race: an elimination (the player's
        // own, or the last other racer's), or the finish by laps, after which
        // the runner waits 5 s more for the results.
        const int eliminations = KnockedOut(result);
        const float ridden = playerStats->totalTimeCounter;
        auto outBy = [&](float seconds) {
            return std::min(c.opponents, static_cast<int>((seconds + 0.1f) / 30.0f));
        };
        EXPECT_GE(eliminations, 1);
        const bool endedAtAnElimination =
            result.outcome == "knocked_out" || (player.laps < c.laps && player.finished);
        if (endedAtAnElimination) {
            EXPECT_EQ(eliminations, outBy(ridden));
            EXPECT_NEAR(std::fmod(ridden + 0.1f, 30.0f), 0.1f, 0.1f)
                << "the player's race ended at an elimination";
        } else {
            EXPECT_GE(eliminations, outBy(ridden));
            EXPECT_LE(eliminations, outBy(ridden + 5.0f));
        }
        if (result.outcome != "knocked_out" && player.laps < c.laps) {
            EXPECT_EQ(eliminations, c.opponents) << "finished as the last one left";
        }
    }
    if (type == "Drift") {
        // Alone; a motorbike scores no drift points, so the place is 4.
        EXPECT_EQ(result.racers.size(), 1u);
        EXPECT_EQ(player.driftPoints, 0.0f);
        EXPECT_EQ(result.playerRank, 4);
        EXPECT_EQ(result.outcome, "failed");
        EXPECT_EQ(player.laps, c.laps) << "without a time limit the laps end it";
    }
}

// A race's limit counts from its own start, and a race that ends on the
// frame that reaches the limit has ended.
TEST(HeadlessRaceLimit, CountsFromTheRacesOwnStartAndTheLastFrameCounts) {
    auto run = [](const char* type, std::optional<double> seconds) {
        HeadlessRace::Settings s;
        s.raceType = type;
        s.laps = 1;
        s.opponents = 0;
        s.seconds = seconds;
        HeadlessRace::Result result;
        std::string error;
        EXPECT_TRUE(HeadlessRace::Run(s, result, &error)) << error;
        return result;
    };
    GameComponentsRegistered registered;
    HeadlessRace::Result drift;
    {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        drift = run("Drift", std::nullopt);
        ASSERT_EQ(drift.outcome, "failed");
        // A second race in the same engine gets its own 30 s.
        HeadlessRace::Result trial = run("TimeTrial", 30.0);
        EXPECT_EQ(trial.outcome, "running");
        EXPECT_NEAR(trial.simulatedSeconds, 30.0, 0.021);
        ASSERT_TRUE(RaceManager::instance);
        EXPECT_TRUE(RaceManager::instance->raceStarted) << "the bike reached the line";
        ASSERT_EQ(RaceManager::AllRacers().size(), 1u);
        EXPECT_GT(RaceManager::AllRacers()[0]->totalTimeCounter, 10.0f);
    }
    {
        // The same race limited to the moment it ends: it has ended.
        RaceStateGuard guard;
        engine::test::TestWorld world;
        HeadlessRace::Result again = run("Drift", drift.simulatedSeconds);
        EXPECT_EQ(again.outcome, drift.outcome);
        EXPECT_NEAR(again.simulatedSeconds, drift.simulatedSeconds, 1e-6);
    }
}

// The generated track's files beside variants made from them: the scene
// without its input manager, and the scene with a player's bike that carries
// neither the player's controls nor the computer driver.
class TrackVariants {
public:
    TrackVariants() {
        namespace fs = std::filesystem;
        const fs::path source = fs::path(LEANLINE_SOURCE_DIR) / "assets";
        for (const fs::directory_entry& e : fs::directory_iterator(source)) {
            const std::string name = e.path().filename().string();
            if (name == "scenes" || name == "prefabs") {
                fs::create_directory(folder_ / name);
                for (const fs::directory_entry& f : fs::directory_iterator(e.path()))
                    fs::create_symlink(f.path(), folder_ / name / f.path().filename());
            } else {
                fs::create_directory_symlink(e.path(), folder_ / name);
            }
        }
        DataValue scene = Read(source / "scenes" / "HarbourRing.json");
        DataValue::Array& objects = Member(scene, "objects").AsArray();
        DataValue noInput = scene;
        std::erase_if(Member(noInput, "objects").AsArray(), [](const DataValue& o) {
            return o.Find("name")->AsString() == "Input Manager";
        });
        EXPECT_EQ(Member(noInput, "objects").AsArray().size(), objects.size() - 1);
        folder_.Write("scenes/HarbourRingNoInput.json", noInput.ToJson(2));
        for (DataValue& o : objects) {
            if (!o.Find("components")) continue;
            for (DataValue& c : Member(o, "components").AsArray())
                if (c.Find("type")->AsString() == "RaceManager")
                    Member(c, "fields").Set("playerCar", "BareBike");
        }
        folder_.Write("scenes/HarbourRingBareBike.json", scene.ToJson(2));
        DataValue bike = Read(source / "prefabs" / "SportBike_Player.json");
        std::erase_if(Member(bike, "components").AsArray(), [](const DataValue& c) {
            const std::string& type = c.Find("type")->AsString();
            return type == "PlayerControl" || type == "OpponentControl";
        });
        folder_.Write("prefabs/BareBike.json", bike.ToJson(2));
    }
    const std::filesystem::path& path() const { return folder_.path(); }

private:
    static DataValue Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::string error;
        std::optional<DataValue> value = DataValue::Parse(text, &error);
        EXPECT_TRUE(value) << error;
        return value ? *value : DataValue::MakeObject();
    }
    static DataValue& Member(DataValue& object, std::string_view key) {
        for (auto& [name, value] : object.AsObject())
            if (name == key) return value;
        object.Set(std::string(key), DataValue::MakeObject());
        return Member(object, key);
    }
    engine::test::TempFolder folder_;
};

// Nobody is at the controls of a headless race: the computer rides the
// player's bike on whatever the track and the bike bring. Each time trial
// lasts 30 s, enough to reach the line (where the race hands the bike to the
// player) and ride on.
// Nobody watches a headless race, so what is only drawn rests there: the
// riders are not posed. The race must ride exactly as it does with them posed
// (a windowed race), to the bit.
TEST(HeadlessRacePresentation, TheRaceRidesAlikeWhetherOrNotTheRidersArePosed) {
    GameComponentsRegistered registered;
    HeadlessRace::Settings s;
    s.laps = 1;
    s.opponents = 3;
    s.seed = 5;
    s.seconds = 12.0;  // the countdown and the start
    struct Ride {
        std::vector<engine::Vector3> bikes;  // each racer's position at the end
        float handToGrip = 0.0f;             // m, the furthest a rider's left hand is from its grip
    };
    auto ride = [] {
        Ride r;
        for (Statistics* racer : RaceManager::AllRacers()) {
            r.bikes.push_back(racer->transform()->position());
            for (IKRacer* rider : racer->gameObject()->GetComponentsInChildren<IKRacer>()) {
                engine::Transform* hand =
                    rider->animator->GetBoneTransform(engine::HumanBone::LeftHand);
                if (!hand || !rider->leftHandTarget) continue;
                r.handToGrip = std::max(
                    r.handToGrip,
                    engine::Vector3::Distance(hand->position(), rider->leftHandTarget->position()));
            }
        }
        return r;
    };
    Ride headless, watched;
    {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        HeadlessRace::Result result;
        std::string error;
        ASSERT_TRUE(HeadlessRace::Run(s, result, &error)) << error;
        EXPECT_FALSE(engine::Application::isHeadless()) << "only while the race runs";
        headless = ride();
    }
    {
        // The same race as a window runs it: the track loaded, frames stepped.
        RaceStateGuard guard;
        engine::test::TestWorld world;
        std::string error;
        const double start = engine::Time::time();
        ASSERT_TRUE(HeadlessRace::LoadTrack(s, &error)) << error;
        world.Step(0.02);
        while (engine::Time::time() - start + 1e-9 < *s.seconds) {
            for (Statistics* racer : RaceManager::AllRacers())
                if (racer->IsPlayer()) HeadlessRace::KeepComputerDriving(*racer);
            world.Step(0.02);
        }
        watched = ride();
    }
    ASSERT_EQ(headless.bikes.size(), 4u);
    for (size_t i = 0; i < headless.bikes.size() && i < watched.bikes.size(); ++i) {
        const engine::Vector3 a = headless.bikes[i], b = watched.bikes[i];
        EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "racer " << i;
    }
    EXPECT_LT(watched.handToGrip, 0.05f) << "posed: the hands hold the grips";
    EXPECT_GT(headless.handToGrip, 0.05f) << "not posed: the rider rests";
}

TEST(HeadlessRaceRiders, TheComputerRidesThePlayersBikeWithoutInputsOrControls) {
    TrackVariants variants;
    GameComponentsRegistered registered;
    for (const char* track : {"HarbourRingNoInput", "HarbourRingBareBike"}) {
        SCOPED_TRACE(track);
        RaceStateGuard guard;
        engine::test::TestWorld world;
        engine::Application::SetAssetsPath(variants.path());
        HeadlessRace::Settings s;
        s.track = track;
        s.raceType = "TimeTrial";
        s.seconds = 30.0;
        HeadlessRace::Result result;
        std::string error;
        ASSERT_TRUE(HeadlessRace::Run(s, result, &error)) << error;
        EXPECT_EQ(result.outcome, "running");
        ASSERT_TRUE(RaceManager::instance);
        EXPECT_TRUE(RaceManager::instance->raceStarted) << "the bike reached the line";
        ASSERT_EQ(RaceManager::AllRacers().size(), 1u);
        Statistics& player = *RaceManager::AllRacers()[0];
        EXPECT_GT(player.totalTimeCounter, 10.0f);
        engine::Component* driver = player.GetComponent<OpponentControl>();
        ASSERT_TRUE(driver);
        EXPECT_TRUE(driver->enabled()) << "the computer rides on after the line";
        if (engine::Component* controls = player.GetComponent<PlayerControl>()) {
            EXPECT_FALSE(controls->enabled());
        }
        // The player's bike rode on from the line at racing speed.
        EXPECT_GT(player.GetComponent<ProgressTracker>()->progressDistance, 300.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    HarbourRing, HeadlessRaceTest,
    ::testing::Values(RaceCase{"Circuit", 1, 3, 300, 1}, RaceCase{"LapKnockout", 1, 2, 400, 2},
                      RaceCase{"TimeTrial", 1, 3, 150, 3}, RaceCase{"SpeedTrap", 1, 3, 300, 4},
                      RaceCase{"Checkpoints", 1, 3, 300, 5}, RaceCase{"Elimination", 1, 3, 300, 6},
                      RaceCase{"Drift", 1, 0, 300, 7}),
    [](const auto& info) { return std::string(info.param.raceType); });

// The player's vehicle can be chosen: the car takes the bike's place on the
// grid and the computer drives it through a lap among bikes; a template that
// does not exist is refused before anything loads.
TEST(HeadlessRaceVehicle, TheCarRacesInThePlayersPlaceAndAnUnknownTemplateIsRefused) {
    GameComponentsRegistered registered;
    {
        RaceStateGuard guard;
        engine::test::TestWorld world;
        HeadlessRace::Settings s;
        s.laps = 1;
        s.opponents = 2;
        s.vehicle = "Coupe_Player";
        HeadlessRace::Result result;
        std::string error;
        ASSERT_TRUE(HeadlessRace::Run(s, result, &error)) << error;
        EXPECT_NE(result.outcome, "running");
        ASSERT_EQ(result.racers.size(), 3u);
        int cars = 0;
        for (const HeadlessRace::RacerResult& row : result.racers) {
            if (row.isPlayer) {
                EXPECT_EQ(row.vehicle, "Coupe");
            }
            cars += row.vehicle == "Coupe";
            EXPECT_TRUE(row.totalTime.has_value()) << row.name << " finished";
        }
        EXPECT_EQ(cars, 1);
    }
    RaceStateGuard guard;
    engine::test::TestWorld world;
    HeadlessRace::Settings s;
    s.vehicle = "Hovercraft_Player";
    std::string error;
    EXPECT_FALSE(HeadlessRace::Validate(s, &error));
    EXPECT_EQ(error, "unknown vehicle \"Hovercraft_Player\" (no such template)");
}

}
}
