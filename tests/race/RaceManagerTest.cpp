/*
 * Runs RaceManager frame by frame in a simulated world, with fake UI, sound, camera, replay and
 * advert components that record what the race tells them. A race test builds a TestWorld and a
 * TrackScene, sets fields and then calls Step. The first Step runs the start logic, which adjusts
 * settings and places racers, so authored values go in before it and forced states after it. Later
 * steps advance the clock on which the countdown and the finish sequence wait. Tests that loop
 * over races build a new world per case, so stored preferences and recorded calls do not carry
 * over.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>

#include "platform/core/Debug.h"
#include "platform/core/Time.h"
#include "platform/data/PlayerPrefs.h"
#include "race/RaceManager.h"
#include "race/RaceTestSupport.h"
#include "race/TimeTrialConfig.h"

namespace leanline::test {
namespace {

using engine::PlayerPrefs;
using engine::Time;

// FormatTime is static, so no world is needed. Hundredths are cut off, not rounded: 83.456 ends in
// 45, and 59.999 stays at 00:59:99 instead of becoming a full minute. Below zero, minutes round
// down while seconds and hundredths are cut towards zero: -61.25 gives -2 minutes (from about
// -1.02), -1 second and -25 hundredths. Not-a-number formats as zeros.
TEST(FormatTimeTest, WholeMinutesSecondsAndHundredthsEachTwoDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    const Case cases[] = {
        {83.456f, "01:23:45"},
        {125.5f, "02:05:50"},
        {0.0f, "00:00:00"},
        {61.0f, "01:01:00"},
        {59.999f, "00:59:99"},
        // Minutes are not wrapped at the hour.
        {3600.0f, "60:00:00"},
        {6000.5f, "100:00:50"},
        // A count-down clock that passed zero in its last frame: the fields are
        // computed on their own, so they turn negative independently.
        {-0.5f, "-01:00:-50"},
        {-0.004f, "-01:00:00"},
        {-61.25f, "-02:-01:-25"},
        {std::numeric_limits<float>::quiet_NaN(), "00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RaceManager::FormatTime(c.seconds), c.text) << c.seconds;
}

class RaceManagerTest : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so the guard outlives the world and whatever the
    // world's objects still do while it is torn down.
    RaceStateGuard guard_;
    engine::test::TestWorld world_;
};

// The start logic overrides authored values that do not suit the race type. LapKnockout and
// Elimination raise a single racer to two, while TimeTrial and Drift cut the field to one and drop
// the starting grid. SpeedTrap keeps the authored timer; Drift ignores it and counts down only
// with a time limit.
TEST_F(RaceManagerTest, SettingsAreAdjustedToTheRaceTypeAtStart) {
    struct Case {
        RaceType type;
        int racers;
        bool timeLimit;
        TimerType authoredTimer;
        int racersAfter;
        // The test sets no lap count, so 3 is what the scene comes with. Only LapKnockout replaces
        // it, with one lap fewer than there are racers: 5 racers give 4 laps.
        int lapsAfter;
        TimerType timerAfter;
        bool replayAfter;
        bool gridAfter;
        // Set to 30 for Elimination; the other types listed here leave it at 0.
        float eliminationCounterAfter;
    };
    const Case cases[] = {
        {RaceType::Circuit, 4, false, TimerType::CountDown, 4, 3, TimerType::CountUp, true, true,
         0},
        {RaceType::LapKnockout, 1, false, TimerType::CountDown, 2, 1, TimerType::CountUp, true,
         true, 0},
        {RaceType::LapKnockout, 5, false, TimerType::CountUp, 5, 4, TimerType::CountUp, true, true,
         0},
        {RaceType::TimeTrial, 4, false, TimerType::CountDown, 1, 3, TimerType::CountUp, false,
         false, 0},
        {RaceType::SpeedTrap, 4, false, TimerType::CountDown, 4, 3, TimerType::CountDown, true,
         true, 0},
        {RaceType::SpeedTrap, 4, false, TimerType::CountUp, 4, 3, TimerType::CountUp, true, true,
         0},
        {RaceType::Checkpoints, 4, false, TimerType::CountUp, 4, 3, TimerType::CountDown, true,
         true, 0},
        {RaceType::Elimination, 1, false, TimerType::CountUp, 2, 3, TimerType::CountDown, true,
         true, 30},
        {RaceType::Drift, 4, false, TimerType::CountDown, 1, 3, TimerType::CountUp, true, false, 0},
        {RaceType::Drift, 4, true, TimerType::CountUp, 1, 3, TimerType::CountDown, true, false, 0},
    };
    for (const Case& c : cases) {
        engine::test::TestWorld world;
        // Eight grid slots are more than any case has racers, so the size of the grid never limits
        // the racer count here.
        TrackScene track(world, 8);
        RaceManager& race = *track.race;
        // These must be in place before Step, because the first frame reads them and writes the
        // adjusted values back to the same fields.
        race._raceType = c.type;
        race.totalRacers = c.racers;
        race.timeLimit = c.timeLimit;
        race.timerType = c.authoredTimer;
        race.showStartingGrid = true;
        world.Step();
        // An assertion in the loop reports the same source line for each case, so the trace names
        // the race type and authored racer count that failed.
        SCOPED_TRACE(std::string(engine::EnumName(c.type)) + " with " + std::to_string(c.racers));
        EXPECT_EQ(race.totalRacers, c.racersAfter);
        EXPECT_EQ(race.totalLaps, c.lapsAfter);
        EXPECT_EQ(race.timerType, c.timerAfter);
        EXPECT_EQ(race.enableReplay, c.replayAfter);
        EXPECT_EQ(race.showStartingGrid, c.gridAfter);
        EXPECT_FLOAT_EQ(race.eliminationCounter, c.eliminationCounterAfter);
    }
}

// The racer count is first cut to the grid slots, then raised to at least two, and only then
// turned into laps. Deriving laps from the authored count would give 20 laps for 21 racers on 8
// slots, where the race has 8 racers and 7 laps.
TEST_F(RaceManagerTest, LapKnockoutCountsItsLapsFromTheRacersTheGridHolds) {
    struct Case {
        int gridSlots;
        int racers;
        int racersAfter;
        int lapsAfter;
    };
    // The last case fixes the order of the two limits: 6 racers on 1 slot are cut to 1, then
    // raised to 2, which leaves 1 lap.
    const Case cases[] = {{8, 21, 8, 7}, {4, 5, 4, 3}, {4, 4, 4, 3}, {8, 3, 3, 2}, {1, 6, 2, 1}};
    for (const Case& c : cases) {
        engine::test::TestWorld world;
        TrackScene track(world, c.gridSlots);
        RaceManager& race = *track.race;
        race._raceType = RaceType::LapKnockout;
        race.totalRacers = c.racers;
        world.Step();
        SCOPED_TRACE(std::to_string(c.racers) + " racers on " + std::to_string(c.gridSlots));
        EXPECT_EQ(race.totalRacers, c.racersAfter);
        EXPECT_EQ(race.totalLaps, c.lapsAfter);
    }
}

// The race changes the setting on the sound component itself during its first frame, so the sound
// has to exist, with its start value set, before Step.
TEST_F(RaceManagerTest, TimeTrialMovesMusicBeforeTheCountdownToAfterIt) {
    TrackScene track(world_);
    auto* sound = world_.Create("Sound")->AddComponent<FakeSound>();
    sound->start = MusicStart::BeforeCountdown;
    track.race->_raceType = RaceType::TimeTrial;
    world_.Step();
    EXPECT_EQ(sound->start, MusicStart::AfterCountdown);
}

// The countdown as the player sees it: the texts and when they come, in game
// and in real time, and when the racers get control. The race places the
// player's bike and starts the countdown in its first frame (Place).
struct CountdownRun {
    // Members are initialised in the order they are declared, and the ones below use this
    // reference in their initialisers. It has to stay first, and track has to stay ahead of bike.
    engine::test::TestWorld& world;
    TrackScene track{world};
    FakeRaceUI* ui = world.Create("UI")->AddComponent<FakeRaceUI>();
    FakeSound* sound = world.Create("Sound")->AddComponent<FakeSound>();
    FakeCameras* cameras = world.Create("Cameras")->AddComponent<FakeCameras>();
    // The bike is entered before the first frame because that is when the race places its racers.
    GameObject* bike = track.Enter(world, {"Player"}, 0, true)[0];
    // Null until Place has run, and still null afterwards if the race placed no racer of that
    // name.
    Statistics* player = nullptr;
    // Game time at the end of the first frame, the zero point for the expected countdown times; -1
    // until Place has run.
    double started = -1;

    explicit CountdownRun(engine::test::TestWorld& w) : world(w) {}
    // Runs the first frame, in which the race places the racers.
    void Place() {
        world.Step();
        started = Time::time();
        player = TrackScene::Racer("Player");
    }
    // Dereferences player, so call it only after Place and after asserting that player was found.
    FakeVehicle& vehicle() { return *player->GetComponent<FakeVehicle>(); }
    // Drops the recorded times, so that a test can compare the sequence of texts alone and check
    // the timing separately with a tolerance.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& t : ui->countdownTexts)
            out.push_back(t.text);
        return out;
    }
};

// The first text comes 4 seconds after placement and the others follow a second apart, ending with
// an empty text at 8 that clears "GO!". Control and raceStarted must change in the frame that
// shows "GO!", neither earlier nor later.
TEST_F(RaceManagerTest, CountdownShowsThreeTwoOneGoOneSecondApartAfterTheDelay) {
    CountdownRun run(world_);
    run.Place();
    RaceManager& race = *run.track.race;
    ASSERT_TRUE(run.player) << "the race placed the player's bike";
    EXPECT_EQ(RaceManager::AllRacers().size(), 1u);
    // The state switches at once; the racers stay held until "GO!".
    EXPECT_EQ(race._raceState, RaceState::Racing);
    // Exactly one panel update is expected, so a second switch to Racing when the countdown ends
    // would fail later checks of this kind but not this one, which looks at the first frame only.
    EXPECT_EQ(run.ui->panelStates, std::vector<RaceState>{RaceState::Racing});
    EXPECT_EQ(run.cameras->calls, std::vector<std::string>{"player"});

    // Collects a breach from any frame before "GO!", since a look at the end alone would miss
    // control that was given too early.
    bool controllableBeforeGo = false;
    while (run.ui->countdownTexts.size() < 4) {
        world_.Step();
        // Asked again after the step because the frame that adds the fourth text also hands over
        // control; that frame must not count as too early.
        if (run.ui->countdownTexts.size() < 4)
            controllableBeforeGo =
                controllableBeforeGo || run.vehicle().controllable || race.raceStarted;
        // Ends the test if the countdown stalls; without it the loop would wait for the fourth
        // text forever.
        ASSERT_LT(Time::time(), 20.0);
    }
    EXPECT_FALSE(controllableBeforeGo);
    EXPECT_TRUE(race.raceStarted);
    EXPECT_TRUE(run.vehicle().controllable);
    // The clearing text follows one second after "GO!", so slightly more than a second is run to
    // catch it.
    world_.StepSeconds(1.1);
    ASSERT_EQ(run.texts(), (std::vector<std::string>{"3", "2", "1", "GO!", ""}));
    const double expected[] = {4.0, 5.0, 6.0, 7.0, 8.0};
    for (int k = 0; k < 5; ++k)
        EXPECT_NEAR(run.ui->countdownTexts[k].gameTime - run.started, expected[k], 0.061) << k;
    // Four sounds for five texts: the text that clears the display is silent.
    EXPECT_EQ(
        run.sound->played,
        (std::vector<RaceSoundClip>{RaceSoundClip::countdownSound, RaceSoundClip::countdownSound,
                                    RaceSoundClip::countdownSound, RaceSoundClip::startRaceSound}));
    EXPECT_FALSE(race.startCountdown);
}

// The countdown waits on game time, which stands still at a time scale of 0. The pause therefore
// moves the remaining texts in real time only.
TEST_F(RaceManagerTest, PausingHaltsTheCountdownAndItResumesWhereItStood) {
    CountdownRun run(world_);
    run.Place();
    RaceManager& race = *run.track.race;
    // At 4.5 seconds "3" has been shown (at 4) and "2" is still due (at 5), so the pause falls
    // between two texts.
    while (Time::time() - run.started < 4.5)
        world_.Step();
    ASSERT_EQ(run.texts(), std::vector<std::string>{"3"});

    race.PauseRace();
    EXPECT_EQ(race._raceState, RaceState::Paused);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Two seconds of real time pass while game time stands still; a countdown tied to real time
    // would show "2" and "1" here.
    world_.StepSeconds(2.0);
    EXPECT_EQ(run.texts(), std::vector<std::string>{"3"});
    EXPECT_FALSE(race.raceStarted);
    race.PauseRace();
    EXPECT_EQ(race._raceState, RaceState::Racing);

    while (run.ui->countdownTexts.size() < 5) {
        world_.Step();
        // The limit uses unscaled time because Time::time() would not move if the race were still
        // paused, and the loop would then never end.
        ASSERT_LT(Time::unscaledTime(), 30.0);
    }
    ASSERT_EQ(run.texts(), (std::vector<std::string>{"3", "2", "1", "GO!", ""}));
    // Game time went on as if nothing happened; real time is 2 seconds later.
    const double expected[] = {4.0, 5.0, 6.0, 7.0, 8.0};
    // Starts at 1 because "3" was shown before the pause and has no real-time shift. For "2" the
    // game time is 5 and the real time 7.
    for (int k = 1; k < 5; ++k) {
        EXPECT_NEAR(run.ui->countdownTexts[k].gameTime - run.started, expected[k], 0.061) << k;
        EXPECT_NEAR(run.ui->countdownTexts[k].realTime - run.started, expected[k] + 2.0, 0.061)
            << k;
    }
}

// In a time trial the countdown gives up without showing a text or starting the race, so the state
// stays at StartingGrid and the bike stays held.
TEST_F(RaceManagerTest, TimeTrialCountdownEndsAtOnceAndLeavesTheGrid) {
    CountdownRun run(world_);
    run.track.race->_raceType = RaceType::TimeTrial;
    // The countdown alone: this bike's flying start (which the placement would
    // give it, and which leaves the grid at the line) is switched off.
    run.bike->AddComponent<TimeTrialConfig>()->SetEnabled(false);
    run.Place();
    ASSERT_TRUE(run.player);
    // Longer than the 8 seconds an ordinary countdown takes, so an ordinary one would have shown
    // all its texts by now.
    world_.StepSeconds(9.0);
    EXPECT_EQ(run.track.race->_raceState, RaceState::StartingGrid);
    EXPECT_TRUE(run.ui->countdownTexts.empty());
    EXPECT_FALSE(run.track.race->raceStarted);
    EXPECT_FALSE(run.vehicle().controllable);
}

// Calls StartRace directly instead of waiting for the countdown. One call gives control to both
// the player and the rival, fills the elimination list, begins recording and starts music that is
// set to follow the countdown.
TEST_F(RaceManagerTest, StartRaceHandsControlToEveryRacerAndRecordsThemFromItsOwnObject) {
    TrackScene track(world_);
    // The replay has to sit on the race's own object, since that is where StartRace looks for it.
    auto* replay = track.race->gameObject()->AddComponent<FakeReplay>();
    auto* sound = world_.Create("Sound")->AddComponent<FakeSound>();
    sound->start = MusicStart::AfterCountdown;
    Statistics* a = MakeRacer(world_, "A", true);
    Statistics* b = MakeRacer(world_, "B", false);
    track.race->_raceType = RaceType::Elimination;
    world_.Step();
    track.race->StartRace();
    EXPECT_TRUE(a->GetComponent<FakeVehicle>()->controllable);
    EXPECT_TRUE(b->GetComponent<FakeVehicle>()->controllable);
    ASSERT_EQ(track.race->eliminationList.size(), 2u);
    EXPECT_EQ(track.race->eliminationList[0].get(), a);
    // The recorder receives the racers in the order in which they were made.
    EXPECT_EQ(replay->recorded, (std::vector<Statistics*>{a, b}));
    EXPECT_EQ(sound->musicStarts, 1);
    EXPECT_TRUE(track.race->raceStarted);
}

// Covers two separate reasons not to record. In the first pass replay is enabled but the component
// sits on another object; in the second it sits on the race's object but enableReplay is off.
TEST_F(RaceManagerTest, StartRaceRecordsNothingWithoutAReplayOnItsObjectOrWithReplayOff) {
    for (bool replayOff : {false, true}) {
        engine::test::TestWorld world;
        TrackScene track(world);
        FakeReplay* replay = replayOff ? track.race->gameObject()->AddComponent<FakeReplay>()
                                       : world.Create("Elsewhere")->AddComponent<FakeReplay>();
        MakeRacer(world, "A", true);
        track.race->enableReplay = !replayOff;
        world.Step();
        track.race->StartRace();
        EXPECT_FALSE(replay->recording);
    }
}

// Resuming leads to Racing whatever the state was before the pause, so a race paused in Replay or
// KnockedOut does not return there. On the starting grid, or once raceCompleted is set, both calls
// do nothing.
TEST_F(RaceManagerTest, PauseTogglesBetweenPausedAndRacingFromEveryRaceState) {
    struct Case {
        RaceState from;
        bool completed;
        RaceState afterFirst;
        RaceState afterSecond;
    };
    const Case cases[] = {
        {RaceState::StartingGrid, false, RaceState::StartingGrid, RaceState::StartingGrid},
        {RaceState::Racing, false, RaceState::Paused, RaceState::Racing},
        {RaceState::KnockedOut, false, RaceState::Paused, RaceState::Racing},
        {RaceState::Replay, false, RaceState::Paused, RaceState::Racing},
        {RaceState::Complete, false, RaceState::Paused, RaceState::Racing},
        {RaceState::Racing, true, RaceState::Racing, RaceState::Racing},
    };
    for (const Case& c : cases) {
        engine::test::TestWorld world;
        TrackScene track(world);
        auto* ui = world.Create("UI")->AddComponent<FakeRaceUI>();
        auto* sound = world.Create("Sound")->AddComponent<FakeSound>();
        auto* ads = world.Create("Ads")->AddComponent<FakeAds>();
        world.Step();
        RaceManager& race = *track.race;
        // Forced after the first frame, so that the start logic has already run and cannot replace
        // these values.
        race._raceState = c.from;
        race.raceCompleted = c.completed;
        SCOPED_TRACE(std::string(engine::EnumName(c.from)) + (c.completed ? " completed" : ""));

        race.PauseRace();
        EXPECT_EQ(race._raceState, c.afterFirst);
        const bool paused = c.afterFirst == RaceState::Paused;
        EXPECT_EQ(Time::timeScale(), paused ? 0.0f : 1.0f);
        // Counts updates since the world was made, so this also shows that the first frame of a
        // race without racers sends none.
        EXPECT_EQ(ui->panelStates.size(), paused ? 1u : 0u);
        EXPECT_EQ(sound->listenerVolumes, paused ? std::vector<float>{0.0f} : std::vector<float>{});
        ASSERT_EQ(ads->interstitials.size(), paused ? 1u : 0u);
        if (paused) {
            EXPECT_EQ(ads->interstitials[0].second, 3);
        }

        // The second call resumes a paused race. Where the first call was refused, this one must
        // be refused as well, with no volume restore.
        race.PauseRace();
        EXPECT_EQ(race._raceState, c.afterSecond);
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_EQ(sound->volumeRestores, paused ? 1 : 0);
        if (paused) {
            EXPECT_EQ(ui->panelStates.back(), RaceState::Racing);
        }
    }
}

// A win adds one to the stored level and unlocks the track at the new index: 4 becomes 5, which is
// "Forest" counting from 0. Other ranks, including 0, leave the level alone. The event is named
// after the level as it stands afterwards, so winning on level 4 reports level_5_completed.
TEST_F(RaceManagerTest, EndRaceAdvancesTheCareerOnlyOnAWinAndReportsTheOutcome) {
    struct Case {
        const char* name;
        std::optional<int> storedTrack;
        // Stores the number as a string. A level key of the wrong type is read as 0, so a win
        // turns the damaged "3" into 1.
        bool storedAsText;
        int rank;
        std::optional<int> trackAfter;
        const char* unlockedKey;  // null: nothing unlocked
        const char* event;
        const char* value;
    };
    const Case cases[] = {
        {"first win", std::nullopt, false, 1, 1, "CanyonUnlocked", "level_1_completed",
         "completed"},
        {"win on level 4", 4, false, 1, 5, "ForestUnlocked", "level_5_completed", "completed"},
        {"second place", 2, false, 2, 2, nullptr, "level_2_failed", "failed"},
        {"no place yet", std::nullopt, false, 0, std::nullopt, nullptr, "level_0_failed", "failed"},
        {"damaged level key", 3, true, 1, 1, "CanyonUnlocked", "level_1_completed", "completed"},
        {"last level won", 5, false, 1, 6, nullptr, "level_6_completed", "completed"},
    };
    for (const Case& c : cases) {
        engine::test::TestWorld world;
        AnalyticsRecorder analytics;
        TrackScene track(world);
        // Six names, so the last index is 5. Winning on level 5 stores 6, which has no name, and
        // unlocks nothing.
        track.race->trackNameKeys = {"Harbour", "Canyon", "Dunes", "Summit", "Coast", "Forest"};
        if (c.storedTrack) {
            if (c.storedAsText)
                PlayerPrefs::SetString("SelectedTrack", std::to_string(*c.storedTrack));
            else
                PlayerPrefs::SetInt("SelectedTrack", *c.storedTrack);
        }
        world.Step();
        // The first frame logs a level-started event, which would otherwise be counted with the
        // outcome.
        analytics.events.clear();
        SCOPED_TRACE(c.name);

        track.race->EndRace(c.rank);
        EXPECT_TRUE(track.race->raceCompleted);
        EXPECT_EQ(track.race->playerRank, c.rank);
        EXPECT_EQ(world.log().Contains("Player is on 1st rank"), c.rank == 1);
        if (c.trackAfter)
            EXPECT_EQ(engine::PlayerPrefs::TryGetInt("SelectedTrack"), c.trackAfter);
        else
            EXPECT_FALSE(PlayerPrefs::HasKey("SelectedTrack"));
        // Goes through all the track names, so an unlock stored for the wrong track is caught as
        // well as a missing one.
        for (const std::string& key : track.race->trackNameKeys)
            EXPECT_EQ(PlayerPrefs::HasKey(key + "Unlocked"),
                      c.unlockedKey && key + "Unlocked" == c.unlockedKey)
                << key;
        if (c.unlockedKey) {
            EXPECT_EQ(PlayerPrefs::GetInt(c.unlockedKey), 1);
        }
        ASSERT_EQ(analytics.events.size(), 1u);
        EXPECT_EQ(analytics.events[0].name, c.event);
        EXPECT_EQ(analytics.events[0].parameterName, c.event);
        EXPECT_EQ(analytics.events[0].parameterValue, c.value);
    }
}

// raceCompleted makes the first result final. Without that, the second EndRace would move
// SelectedTrack on to 2 and log another event.
TEST_F(RaceManagerTest, AWinIsWrittenToDiskAtOnceAndASecondEndChangesNothing) {
    ASSERT_TRUE(PlayerPrefs::Open(world_.dataFolder()));
    AnalyticsRecorder analytics;
    TrackScene track(world_);
    track.race->trackNameKeys = {"Harbour", "Canyon"};
    world_.Step();
    analytics.events.clear();
    track.race->EndRace(1);
    // Reads the file directly after EndRace with no save call in between, so the win must have
    // been written by EndRace itself.
    std::ifstream in(world_.dataFolder() / PlayerPrefs::kFileName);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("\"SelectedTrack\""), std::string::npos);
    EXPECT_NE(text.find("\"CanyonUnlocked\""), std::string::npos);

    track.race->EndRace(1);
    EXPECT_EQ(engine::PlayerPrefs::TryGetInt("SelectedTrack"), 1);
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"level_1_completed"});
    PlayerPrefs::Reset();
}

// Follows the sequence after the finish: the finish screen at once, then at 5 seconds the Complete
// state, reward and review request, and at 6 seconds the advert. The loops stop just before and
// just after each change to pin down its time.
TEST_F(RaceManagerTest, FinishScreenThenCompleteRewardsReviewAndAdvertOnTheirSeconds) {
    TrackScene track(world_);
    auto* ui = world_.Create("UI")->AddComponent<FakeRaceUI>();
    auto* cameras = world_.Create("Cameras")->AddComponent<FakeCameras>();
    auto* ads = world_.Create("Ads")->AddComponent<FakeAds>();
    auto* replay = track.race->gameObject()->AddComponent<FakeReplay>();
    int reviews = 0;
    // A counter takes the place of the review prompt, so the test can tell that it was asked for
    // once and not early.
    RaceReviewSeam::askForReview = [&] { ++reviews; };
    // Rewards are listed from first place, so finishing second pays the entry at index 1, which is
    // 200.
    track.race->raceRewards = {{500, "", ""}, {200, "", ""}};
    world_.Step();
    // Set by hand because StartRace is not called here; EndRace must switch it off.
    replay->recording = true;
    track.race->_raceState = RaceState::Racing;

    const double finish = Time::time();
    track.race->EndRace(2);
    EXPECT_FALSE(replay->recording);
    EXPECT_EQ(ui->panelClears, 1);
    EXPECT_EQ(ui->finishedTexts, std::vector<std::string>{"RACE COMPLETED"});
    EXPECT_EQ(cameras->calls, std::vector<std::string>{"finish"});

    while (Time::time() - finish < 4.9)
        world_.Step();
    EXPECT_EQ(track.race->_raceState, RaceState::Racing);
    EXPECT_EQ(reviews, 0);
    while (Time::time() - finish < 5.05)
        world_.Step();
    EXPECT_EQ(track.race->_raceState, RaceState::Complete);
    EXPECT_EQ(ui->panelStates.back(), RaceState::Complete);
    EXPECT_EQ(reviews, 1);
    EXPECT_EQ(PlayerData::currency, 200);
    EXPECT_EQ(ui->rewardTexts, (std::vector<std::vector<std::string>>{{"200", "", ""}}));
    EXPECT_TRUE(ads->interstitials.empty());
    // autoStartReplay was not set, so reaching Complete must not start a replay.
    EXPECT_FALSE(replay->playing);
    while (Time::time() - finish < 6.1)
        world_.Step();
    ASSERT_EQ(ads->interstitials.size(), 1u);
    EXPECT_EQ(ads->interstitials[0].second, 3);
    EXPECT_NEAR(ads->interstitials[0].first - finish, 6.0, 0.041);
}

// With frames recorded, reaching Complete starts the replay, fades the screen and changes to the
// cinematic camera. With 0 frames none of this happens and the finish camera stays.
TEST_F(RaceManagerTest, AutomaticReplayPlaysBehindTheResultsOnlyWhenFramesWereRecorded) {
    for (int frames : {0, 120}) {
        engine::test::TestWorld world;
        TrackScene track(world);
        auto* ui = world.Create("UI")->AddComponent<FakeRaceUI>();
        auto* cameras = world.Create("Cameras")->AddComponent<FakeCameras>();
        auto* replay = track.race->gameObject()->AddComponent<FakeReplay>();
        track.Enter(world, {"Player", "Rival"}, 0);
        track.race->autoStartReplay = true;
        world.Step();
        Statistics* player = TrackScene::Racer("Player");
        Statistics* rival = TrackScene::Racer("Rival");
        ASSERT_TRUE(player && rival);
        // Control is given by hand because StartRace is not called. Without it the vehicles would
        // be uncontrollable anyway, and the check below could not show that the replay took
        // control away.
        for (Statistics* s : {player, rival})
            s->GetComponent<FakeVehicle>()->controllable = true;
        replay->recorded = {player, rival};
        replay->frames = frames;
        track.race->EndRace(1);
        // Just past the 5 seconds after which the race turns to Complete.
        world.StepSeconds(5.1);
        SCOPED_TRACE(frames);
        EXPECT_EQ(track.race->_raceState, RaceState::Complete);
        EXPECT_EQ(replay->playing, frames > 0);
        EXPECT_EQ(ui->fadeOuts, frames > 0 ? std::vector<float>{0.5f} : std::vector<float>{});
        EXPECT_EQ(cameras->calls.back(), frames > 0 ? "cinematic" : "finish");
        // The replay takes the recorded racers' controls away.
        for (Statistics* s : {player, rival})
            EXPECT_EQ(s->GetComponent<FakeVehicle>()->controllable, frames == 0)
                << s->racerDetails.racerName;
        // The replay state is set without a panel update; Complete follows at once.
        EXPECT_EQ(std::count(ui->panelStates.begin(), ui->panelStates.end(), RaceState::Replay), 0);
    }
}

// The instance is set as soon as the component exists, before any frame runs. After Destroy a step
// is run before checking that it has been let go.
TEST_F(RaceManagerTest, RaceManagerPublishesItselfAndLetsGoWhenDestroyed) {
    TrackScene track(world_);
    EXPECT_EQ(RaceManager::instance.get(), track.race);
    engine::Object::Destroy(track.race->gameObject());
    world_.Step();
    EXPECT_FALSE(RaceManager::instance);
}

// Both the recorder and the stored level must be there before Step, because the event is logged in
// the first frame.
TEST_F(RaceManagerTest, StartLogsTheLevelStartedEventWithTheStoredLevel) {
    AnalyticsRecorder analytics;
    PlayerPrefs::SetInt("SelectedTrack", 7);
    TrackScene track(world_);
    world_.Step();
    ASSERT_EQ(analytics.events.size(), 1u);
    EXPECT_EQ(analytics.events[0].name, "level_7_started");
    EXPECT_EQ(analytics.events[0].parameterName, "level_7_started");
    EXPECT_EQ(analytics.events[0].parameterValue, "started");
}

TEST_F(RaceManagerTest, WaypointsAreTurnedToFaceTheNextOneTheLastFacingTheFirst) {
    TrackScene track(world_);
    world_.Step();
    const auto& nodes = track.circuit->waypointList.items;
    ASSERT_EQ(nodes.size(), 4u);
    // The nodes form a closed loop with right-angled turns, so the last direction, -x, leads from
    // the fourth node back to the first.
    const Vector3 expected[] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};
    for (int k = 0; k < 4; ++k) {
        Vector3 forward = nodes[k]->transform()->forward();
        EXPECT_NEAR(forward.x, expected[k].x, 1e-4) << k;
        EXPECT_NEAR(forward.z, expected[k].z, 1e-4) << k;
    }
}

}
}
