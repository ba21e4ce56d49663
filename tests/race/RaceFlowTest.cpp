/*
 * Plays a complete race from a scene file and checks everything it leaves behind, then checks how
 * incomplete track scenes are reported. In the full race the fake rules supply the racers, and the
 * loop moves them along the circuit, steps the world and reports finish line crossings by hand, in
 * that order each frame. Fakes for the UI, cameras, adverts, replay and analytics record calls for
 * the assertions that follow. The scene checks compare the log line by line for small broken
 * scenes, and read the shipped track as plain data without loading it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "app/GameComponents.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/DataValue.h"
#include "platform/core/Time.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "race/RaceSceneCheck.h"
#include "race/RaceTestSupport.h"
#include "race/TrackNodes.h"
#include "support/TempFolder.h"

namespace leanline::test {
namespace {

using engine::PlayerPrefs;

// A two-lap circuit race on the 100 x 100 square, authored as a scene file the
// way track scenes are.
constexpr const char* kFlowTrack = R"({ "objects": [
  { "name": "Race Manager", "components": [ { "type": "RaceManager", "fields": {
      "_raceType": "Circuit", "totalLaps": 2, "totalRacers": 3, "countdownDelay": 3,
      "raceRewards": [ { "currency": 500, "vehicleUnlock": "Bike_RaptorUnlocked", "trackUnlock": "" },
                       { "currency": 200, "vehicleUnlock": "", "trackUnlock": "" },
                       { "currency": 100, "vehicleUnlock": "", "trackUnlock": "" } ],
      "trackNameKeys": [ "Harbour", "Canyon", "Dunes" ] } } ] },
  { "name": "Rank Manager", "components": [ { "type": "RankManager" } ] },
  { "name": "Circuit", "components": [ { "type": "WaypointCircuit" } ], "children": [
      { "name": "Waypoint 0", "tag": "Waypoint", "transform": { "position": [0, 0, 0] } },
      { "name": "Waypoint 1", "tag": "Waypoint", "transform": { "position": [0, 0, 100] } },
      { "name": "Waypoint 2", "tag": "Waypoint", "transform": { "position": [100, 0, 100] } },
      { "name": "Waypoint 3", "tag": "Waypoint", "transform": { "position": [100, 0, 0] } } ] },
  { "name": "Spawnpoints", "components": [ { "type": "SpawnpointContainer" } ], "children": [
      { "name": "Spawnpoint 1", "transform": { "position": [40, 0, -6] } },
      { "name": "Spawnpoint 2", "transform": { "position": [50, 0, -6] } },
      { "name": "Spawnpoint 3", "transform": { "position": [60, 0, -6] } } ] },
  { "name": "Checkpoints", "components": [ { "type": "CheckpointContainer" } ] },
  { "name": "Finish Line", "tag": "FinishLine" }
] })";

// Runs a whole race: the racers are placed on the grid when the race asks for
// them and ridden along the circuit by the test at constant speeds once their
// vehicles are controllable.
class RaceFlowTest : public ::testing::TestWithParam<bool> {
protected:
    // The scene file has to be written before LoadAndRace asks for it by name. Review requests are
    // only counted, through a callback that refers to this fixture.
    RaceFlowTest() {
        assets_.Write("scenes/FlowTrack.json", kFlowTrack);
        engine::Application::SetAssetsPath(assets_.path());
        RaceReviewSeam::askForReview = [this] { ++reviews_; };
    }

    bool PlayerWins() const { return GetParam(); }

    // Loads the track, rides all three racers and returns once the results and the advert have had
    // time to appear. It leaves its findings in the members, finishTime_ among them, and returns
    // void because fatal assertions need that.
    void LoadAndRace() {
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("FlowTrack", &error)) << error;
        // The fakes join the loaded scene before its first step, so they are in place when the
        // race starts to run.
        ui_ = world_.Create("Race UI")->AddComponent<FakeRaceUI>();
        cameras_ = world_.Create("Camera Manager")->AddComponent<FakeCameras>();
        ads_ = world_.Create("Ads")->AddComponent<FakeAds>();
        RaceManager* race = RaceManager::instance.get();
        ASSERT_TRUE(race);
        replay_ = race->gameObject()->AddComponent<FakeReplay>();
        finish_ = engine::GameObject::FindWithTag("FinishLine");
        circuit_ = engine::World::current()->FindObjectOfType<WaypointCircuit>();

        // The player wins at 40 units per second; at 38 the rival starting
        // behind overtakes after 5 seconds and wins.
        const float speeds[] = {PlayerWins() ? 40.0f : 38.0f, PlayerWins() ? 38.0f : 40.0f, 36.0f};
        // The callback is kept in rules_ and outlives this function, so it holds its own copy of
        // speeds. It needs a grid slot, a name and a speed for each racer, which limits
        // totalRacers to 3 here.
        rules_.spawn = [this, speeds](RaceManager& r) {
            std::vector<GameObject*> slots = TrackNodes::Below(*r.spawnpointContainer);
            const char* names[] = {"Player", "Rival A", "Rival B"};
            for (int i = 0; i < r.totalRacers; ++i) {
                Statistics* s =
                    MakeRacer(world_, names[i], i == 0,
                              slots[static_cast<std::size_t>(i)]->transform()->position());
                // Distances match the grid. The closing side of the square runs from x = 100 to
                // the finish at x = 0, so the slots at x = 40, 50 and 60 lie 40, 50 and 60 units
                // before the line, written as negative distances.
                riders_.push_back({s, speeds[i], -40.0f - 10.0f * static_cast<float>(i)});
            }
            // The count is refreshed only after all racers exist, and the countdown starts after
            // that.
            RankManager::instance->RefreshRacerCount();
            r.StartCoroutine(r.Countdown(r.countdownDelay));
        };
        // The race asks for its racers during this first step; riders_ is empty until then.
        world_.Step();
        ASSERT_EQ(riders_.size(), 3u);

        double playerFinish = -1;
        // The 60-second limit ends the loop if the player never finishes. Two laps plus the 40
        // units from the grid take a little over 20 seconds at these speeds, so a working race
        // stays well below it.
        while (engine::Time::time() < 60.0) {
            for (Rider& r : riders_) {
                // Racers stand still on the grid until the race makes their vehicles controllable.
                if (!r.stats->GetComponent<FakeVehicle>()->controllable) continue;
                float next = r.distance + r.speed * 0.02f;
                // The line is crossed when the whole number of laps changes. Leaving the grid, a
                // move from -0.4 to 0.4 takes the floor from -1 to 0, so the first crossing comes
                // shortly after the start and the next ones at the end of each lap.
                r.crossing =
                    std::floor(next / circuit_->Length) > std::floor(r.distance / circuit_->Length);
                r.distance = next;
                RoutePoint p = circuit_->GetRoutePoint(r.distance);
                r.stats->transform()->SetPosition(p.position);
                r.stats->transform()->SetRotation(engine::Quaternion::LookRotation(p.direction));
            }
            // Once set, the flag stays set. The exact comparison holds because the distance keeps
            // its starting value of -40 until the first move.
            if (!race->raceStarted)
                movedBeforeGo_ = movedBeforeGo_ || riders_[0].distance != -40.0f;
            world_.Step();
            // Crossings are reported after the step, so the race has already handled a frame with
            // the racer at its new position when the trigger arrives.
            for (Rider& r : riders_)
                if (r.crossing) r.stats->TriggerEntered(*finish_);
            if (playerFinish < 0 && riders_[0].stats->finishedRace)
                playerFinish = engine::Time::time();
            // Results come 5 s after the finish and the advert 1 s after them, so 6.5 s covers
            // both with half a second to spare.
            if (playerFinish > 0 && engine::Time::time() > playerFinish + 6.5) break;
        }
        ASSERT_GT(playerFinish, 0) << "the player never finished";
        finishTime_ = playerFinish;
    }

    // One racer as the loop moves it. The Statistics component belongs to the world, and crossing
    // carries the result of the move over to the trigger call after the step.
    struct Rider {
        Statistics* stats;
        float speed;     // units per second along the circuit
        float distance;  // along the circuit from the finish line
        bool crossing = false;
    };

    // Members are built from top to bottom and destroyed in reverse, so component registration and
    // the race state guard come before the world and outlast it.
    GameComponentsRegistered registered_;
    RaceStateGuard guard_;
    engine::test::TestWorld world_;
    engine::test::TempFolder assets_;
    AnalyticsRecorder analytics_;
    FakeRules rules_;
    FakeRaceUI* ui_ = nullptr;
    FakeCameras* cameras_ = nullptr;
    FakeAds* ads_ = nullptr;
    FakeReplay* replay_ = nullptr;
    GameObject* finish_ = nullptr;
    WaypointCircuit* circuit_ = nullptr;
    std::vector<Rider> riders_;
    bool movedBeforeGo_ = false;
    int reviews_ = 0;
    double finishTime_ = 0;
};

TEST_P(RaceFlowTest, AWholeCircuitRaceFromTheGridToTheResults) {
    // Preferences go to this world's own data folder and must be open before the race, which
    // writes rewards and best times to them.
    ASSERT_TRUE(PlayerPrefs::Open(world_.dataFolder()));
    LoadAndRace();
    RaceManager& race = *RaceManager::instance;
    Statistics& player = *riders_[0].stats;

    // States: racing from the countdown on, complete five seconds after the finish.
    EXPECT_EQ(ui_->panelStates, (std::vector<RaceState>{RaceState::Racing, RaceState::Complete}));
    EXPECT_EQ(race._raceState, RaceState::Complete);
    EXPECT_FALSE(movedBeforeGo_);
    EXPECT_EQ(replay_->recorded.size(), 3u);
    EXPECT_FALSE(replay_->recording);

    // Two laps each: lap 3 is the one that is never ridden.
    for (const Rider& r : riders_) {
        SCOPED_TRACE(r.stats->racerDetails.racerName);
        EXPECT_EQ(r.stats->lap, 3);
        EXPECT_FALSE(r.stats->bestLapTime.empty());
    }
    EXPECT_TRUE(player.finishedRace);
    EXPECT_TRUE(world_.log().Contains("Lap = 3 Total Laps 2"));
    // Three racers enter the last lap but the message appears once, so it is not repeated for the
    // rivals.
    EXPECT_EQ(std::count(ui_->infos.begin(), ui_->infos.end(), "Final Lap!"), 1);

    // Places at the finish.
    const int place = PlayerWins() ? 1 : 2;
    // The player is first at speed 40 and second at 38. Rival B, slowest and last on the grid,
    // comes third either way.
    EXPECT_EQ(race.playerRank, place);
    EXPECT_EQ(player.rank, place);
    EXPECT_EQ(riders_[1].stats->rank, PlayerWins() ? 2 : 1);
    EXPECT_EQ(riders_[2].stats->rank, 3);
    EXPECT_EQ(RankManager::instance->racerRanks[0].racer.get(),
              riders_[PlayerWins() ? 0 : 1].stats->gameObject());

    // Analytics through their seam.
    const std::vector<std::string> events =
        PlayerWins() ? std::vector<std::string>{"level_0_started", "level_1_completed"}
                     : std::vector<std::string>{"level_0_started", "level_0_failed"};
    EXPECT_EQ(analytics_.names(), events);
    EXPECT_EQ(analytics_.events.back().parameterName, events.back());
    EXPECT_EQ(analytics_.events.back().parameterValue, PlayerWins() ? "completed" : "failed");

    // What the player keeps.
    EXPECT_EQ(engine::PlayerPrefs::TryGetInt("SelectedTrack"),
              PlayerWins() ? std::optional<int>(1) : std::nullopt);
    EXPECT_EQ(engine::PlayerPrefs::TryGetInt("CanyonUnlocked"),
              PlayerWins() ? std::optional<int>(1) : std::nullopt);
    // The reward is the raceRewards entry of the finishing place: 500 and the vehicle for first,
    // 200 and no unlock for second.
    EXPECT_EQ(engine::PlayerPrefs::TryGetInt("Currency"), PlayerWins() ? 500 : 200);
    EXPECT_EQ(engine::PlayerPrefs::TryGetInt("Bike_RaptorUnlocked"),
              PlayerWins() ? std::optional<int>(1) : std::nullopt);
    // The key ends in the scene name, FlowTrack. This check is fatal because the next one
    // dereferences the value.
    ASSERT_TRUE(engine::PlayerPrefs::TryGetFloat("BestTimeFloatFlowTrack"));
    EXPECT_FLOAT_EQ(*engine::PlayerPrefs::TryGetFloat("BestTimeFloatFlowTrack"),
                    player.bestLapCounter);
    EXPECT_EQ(PlayerPrefs::GetString("BestTimeFlowTrack"), player.bestLapTime);
    EXPECT_EQ(world_.log().Contains("Player is on 1st rank"), PlayerWins());

    // The finish screen, the review prompt and one advert a second after the results.
    EXPECT_EQ(ui_->finishedTexts, std::vector<std::string>{"RACE COMPLETED"});
    EXPECT_EQ(cameras_->calls, (std::vector<std::string>{"player", "finish"}));
    EXPECT_EQ(reviews_, 1);
    ASSERT_EQ(ads_->interstitials.size(), 1u);
    EXPECT_EQ(ads_->interstitials[0].second, 3);
    // 5 s to the results plus 1 s to the advert gives 6.0; the tolerance allows about two frames
    // of 0.02 s.
    EXPECT_NEAR(ads_->interstitials[0].first - finishTime_, 6.0, 0.05);

    // A win reaches the disk at once.
    if (PlayerWins()) {
        // Reads the file itself while the preferences are still open, so a value held only in
        // memory would not pass.
        std::ifstream in(world_.dataFolder() / PlayerPrefs::kFileName);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_NE(text.find("\"CanyonUnlocked\""), std::string::npos);
    }
    PlayerPrefs::Reset();
}

// Bool() runs the race twice, with false and with true, and the function turns the value into a
// readable suffix for the test name.
INSTANTIATE_TEST_SUITE_P(WinAndLoss, RaceFlowTest, ::testing::Bool(), [](const auto& info) {
    return info.param ? "PlayerWins" : "PlayerSecond";
});

// Broken track scenes: each missing or unusable part is named in one line, and
// the race stays on the starting grid when it cannot run.
TEST(RaceSceneCheckTest, MissingRaceObjectsAreNamedWhenTheSceneLoads) {
    // The lines are the whole expected log in order, and spawns tells whether the race gets as far
    // as asking for its racers.
    struct Case {
        const char* name;
        std::string scene;
        std::vector<std::string> lines;
        bool spawns;
    };
    const std::string race =
        R"({ "name": "Race Manager", "components": [ { "type": "RaceManager" } ] })";
    const std::string ranks =
        R"({ "name": "Rank Manager", "components": [ { "type": "RankManager" } ] })";
    const std::string circuit =
        R"({ "name": "Circuit", "components": [ { "type": "WaypointCircuit" } ],
        "children": [ { "name": "W0", "transform": { "position": [0, 0, 0] } },
                      { "name": "W1", "transform": { "position": [0, 0, 50] } } ] })";
    const std::string oneWaypoint =
        R"({ "name": "Circuit", "components": [ { "type": "WaypointCircuit" } ],
        "children": [ { "name": "W0" } ] })";
    const std::string grid =
        R"({ "name": "Grid", "components": [ { "type": "SpawnpointContainer" } ],
        "children": [ { "name": "Slot 1" } ] })";
    const std::string emptyGrid =
        R"({ "name": "Grid", "components": [ { "type": "SpawnpointContainer" } ] })";
    const std::string checkpoints =
        R"({ "name": "Checkpoints", "components": [ { "type": "CheckpointContainer" } ] })";
    // This one uses the tag "Finish" where the full race uses "FinishLine"; either is accepted.
    const std::string finish = R"({ "name": "Finish", "tag": "Finish" })";
    // Joins the parts into one scene, so each case describes a fault by leaving a part out or
    // swapping it. Parts A and B become { "objects": [A, B] }.
    auto scene = [](std::vector<std::string> parts) {
        std::string s = "{ \"objects\": [";
        for (std::size_t i = 0; i < parts.size(); ++i)
            s += (i ? ", " : "") + parts[i];
        return s + "] }";
    };
    // Without a usable circuit, a grid or a race manager no racers are spawned. Without ranks,
    // checkpoints or a finish line the race still spawns them and the log says what will not work.
    const Case cases[] = {
        {"complete", scene({race, ranks, circuit, grid, checkpoints, finish}), {}, true},
        {"no circuit",
         scene({race, ranks, grid, checkpoints, finish}),
         {"Race scene 'Broken' has no WaypointCircuit: the race stays on the starting grid"},
         false},
        {"one waypoint",
         scene({race, ranks, oneWaypoint, grid, checkpoints, finish}),
         {"Waypoint circuit 'Circuit' has 1 waypoint, a closed track needs at least 2: the race "
          "stays on the starting grid"},
         false},
        {"no grid positions",
         scene({race, ranks, circuit, emptyGrid, checkpoints, finish}),
         {"Spawnpoint container 'Grid' has no grid positions: the race stays on the starting grid"},
         false},
        {"no grid",
         scene({race, ranks, circuit, checkpoints, finish}),
         {"Race scene 'Broken' has no SpawnpointContainer: the race stays on the starting grid"},
         false},
        {"no rank manager, checkpoints or finish line",
         scene({race, circuit, grid}),
         {"Race scene 'Broken' has no RankManager: racers get no places",
          "Race scene 'Broken' has no CheckpointContainer: no checkpoints count",
          "Race scene 'Broken' has no finish line (an object tagged \"FinishLine\" or \"Finish\"): "
          "no "
          "lap can be completed"},
         true},
        {"no race manager",
         scene({ranks, circuit, grid, checkpoints, finish}),
         {"RankManager 'Rank Manager': the scene has no RaceManager, so no race runs"},
         false},
    };
    RegisterGameComponents();
    for (const Case& c : cases) {
        // Each case gets a fresh guard, world and folder, so no race instance or log line carries
        // over from the case before.
        RaceStateGuard guard;
        engine::test::TestWorld world;
        engine::test::TempFolder assets;
        assets.Write("scenes/Broken.json", c.scene);
        engine::Application::SetAssetsPath(assets.path());
        FakeRules rules;
        SCOPED_TRACE(c.name);
        std::string error;
        ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Broken", &error)) << error;
        // Drops what loading itself logged, leaving only lines written while the scene runs.
        world.log().Clear();
        world.StepSeconds(1.0);
        std::vector<std::string> lines;
        for (const auto& line : world.log().lines())
            lines.push_back(line.text);
        // The comparison is exact and covers a full second of frames, so a message repeated each
        // frame would fail as surely as a missing one.
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(rules.spawnCalls, c.spawns ? 1 : 0);
        // The case without a race manager has no instance to look at. In the others, the complete
        // scene included, the state is still StartingGrid after this second.
        if (RaceManager::instance) {
            EXPECT_EQ(RaceManager::instance->_raceState, RaceState::StartingGrid);
        }
        // A direct call to the check must agree with the log: it finds nothing exactly when no
        // line is expected.
        EXPECT_EQ(RaceSceneCheck::Check().empty(), c.lines.empty());
    }
}

// The generated track that ships with the game carries every race object, under
// the names and with the fields the race reads. Read from the file itself, so
// that it holds before the drawing and physics components its other objects
// use are part of the build.
TEST(RaceSceneCheckTest, TheShippedTrackHasEveryRaceObject) {
    RegisterGameComponents();
    engine::test::TestWorld world;
    std::ifstream in(engine::Application::assetsPath() / "scenes" / "HarbourRing.json");
    if (!in) GTEST_SKIP() << "the generated track is not in this tree";
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    auto file = engine::DataValue::Parse(text, &error);
    ASSERT_TRUE(file) << error;

    // Tags are stored with a "tag " prefix so that they cannot be mistaken for a component type of
    // the same name.
    std::map<std::string, int> found;  // race component type, or tag, to its count
    std::map<std::string, std::size_t> children;
    // Walks an object and then its children, to any depth. It is a std::function because the
    // lambda has to call itself by name.
    std::function<void(const engine::DataValue&)> visit = [&](const engine::DataValue& o) {
        if (const auto* tag = o.Find("tag"); tag && tag->isString())
            ++found["tag " + tag->AsString()];
        const auto* kids = o.Find("children");
        if (const auto* comps = o.Find("components")) {
            for (const auto& c : comps->AsArray()) {
                const std::string type = c.Find("type")->AsString();
                const engine::ComponentType* registered = engine::ComponentRegistry::Find(type);
                // Passes over types the registry does not know and entries registered with void as
                // their type; these are neither counted nor have their fields checked.
                if (!registered || registered->type.name() == std::string(typeid(void).name()))
                    continue;
                ++found[type];
                // Holds the number of direct children of the last object seen with this type,
                // which is enough for the race types since each must occur exactly once.
                children[type] = kids ? kids->AsArray().size() : 0;
                // Every authored field is one the component lists.
                if (const auto* fields = c.Find("fields"); fields && fields->isObject())
                    for (const auto& [name, value] : fields->AsObject()) {
                        bool known = false;
                        for (const auto& f : *registered->fields)
                            known = known || f.name == name;
                        // A field misspelled in the track or renamed in the component fails here,
                        // with the type and field named.
                        EXPECT_TRUE(known) << type << "." << name;
                    }
            }
        }
        if (kids)
            for (const auto& child : kids->AsArray())
                visit(child);
    };
    for (const auto& o : file->Find("objects")->AsArray())
        visit(o);

    for (const char* type : {"RaceManager", "RankManager", "WaypointCircuit", "SpawnpointContainer",
                             "CheckpointContainer"})
        EXPECT_EQ(found[type], 1) << type;
    // Looking up a tag that never occurred gives 0, so one finish line under either tag is enough.
    EXPECT_GE(found["tag FinishLine"] + found["tag Finish"], 1);
    // Two waypoints are the least that make a closed track, the same limit the broken scenes are
    // held to.
    EXPECT_GE(children["WaypointCircuit"], 2u);
    EXPECT_GE(children["SpawnpointContainer"], 1u);
}

}
}
