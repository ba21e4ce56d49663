/*
 * Stages races by hand in a small test world and checks what the race interface makes of them:
 * which panels are on, the wording and colour of its texts, the needle's angle and the screen
 * fade. Tests write straight into the race manager, the ranking and the racers' records, then
 * either step frames or call the interface's own methods. The usual order is to create the racers,
 * step one frame so that the interface finds its player, and only then fill in the record.
 * Ordinals and the coin counter are tried without the shared set-up. Stored preferences and the
 * time scale are reached through static calls, not through the fixture's objects.
 */
#include <gtest/gtest.h>

#include <limits>

#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "platform/core/Time.h"
#include "platform/data/PlayerPrefs.h"
#include "platform/data/SceneManager.h"
#include "platform/ui/RectTransform.h"
#include "race/RaceManager.h"
#include "race/RankManager.h"
#include "race/Statistics.h"
#include "race_ui/DelayedCounter.h"
#include "race_ui/RaceUI.h"
#include "support/TestWorld.h"
#include "vehicle/Motorbike_Controller.h"

namespace leanline {
namespace {

using engine::GameObject;
using engine::ui::Text;

// Gives each test a fresh world with a race manager, a ranking and an interface that has its six
// panels and its basic texts. Standings rows, result rows, reward texts, the needle and the fade
// image are left unset, so a test that needs them must add them itself.
class RaceUITest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameComponents();
        GameObject* raceObject = world.Create("Race Manager");
        // The object stays inactive until the manager is disabled. Adding the component to an
        // active object would leave a moment in which it could begin to run.
        raceObject->SetActive(false);
        race = raceObject->AddComponent<RaceManager>();
        race->SetEnabled(false);  // its start would place racers
        raceObject->SetActive(true);
        ranks = world.Create("Rank Manager")->AddComponent<RankManager>();
        GameObject* uiObject = world.Create("Race UI");
        // Inactive while it is being wired: the interface first comes alive with its panels and
        // texts in place, so nothing it does on waking meets a half-filled set of fields.
        uiObject->SetActive(false);
        ui = uiObject->AddComponent<RaceUI>();
        ui->racePanel = world.Create("Race Panel", uiObject);
        ui->pausePanel = world.Create("Pause Panel", uiObject);
        ui->failRacePanel = world.Create("Fail Panel", uiObject);
        ui->raceCompletePanel = world.Create("Complete Panel", uiObject);
        ui->startingGridPanel = world.Create("Grid Panel", uiObject);
        ui->replayPanel = world.Create("Replay Panel", uiObject);
        ui->racingUI.raceInfo = MakeText("Race Info", ui->racePanel.get());
        ui->racingUI.rank = MakeText("Rank", ui->racePanel.get());
        ui->racingUI.lap = MakeText("Lap", ui->racePanel.get());
        ui->racingUI.totalTime = MakeText("Total", ui->racePanel.get());
        ui->racingUI.finishedText = MakeText("Finished", ui->racePanel.get());
        ui->vehicleUI.currentSpeed = MakeText("Speed", ui->racePanel.get());
        ui->playerRank = MakeText("Player Rank", ui->raceCompletePanel.get());
        uiObject->SetActive(true);
    }
    Text* MakeText(const std::string& name, GameObject* parent) {
        GameObject* go = world.Create(name, parent);
        go->AddComponent<engine::ui::RectTransform>();
        return go->AddComponent<Text>();
    }
    // The tag is what tells the player from a rival, and it is set before the record is added. A
    // test that reads ui->player must make its player before the world's first step.
    Statistics* MakeRacer(const std::string& name, bool player) {
        GameObject* go = world.Create(name);
        go->tag = player ? "Player" : "Opponent";
        auto* s = go->AddComponent<Statistics>();
        s->racerDetails.racerName = name;
        return s;
    }
    engine::test::TestWorld world;
    // Plain pointers to components that live on objects created through the world above; the
    // fixture never deletes them.
    RaceManager* race = nullptr;
    RankManager* ranks = nullptr;
    RaceUI* ui = nullptr;
};

// One race manager walks through the states in turn, so each row also proves that the panel of the
// row before was closed again. No frame is stepped: the panels must change within SwitchRaceState
// itself.
TEST_F(RaceUITest, PanelsFollowTheRaceState) {
    struct Case {
        RaceState state;
        bool grid, racing, paused, fail, complete, replay;
    } cases[] = {{RaceState::StartingGrid, true, false, false, false, false, false},
                 {RaceState::Racing, false, true, false, false, false, false},
                 {RaceState::Paused, false, true, true, false, false, false},
                 {RaceState::KnockedOut, false, false, false, true, false, false},
                 {RaceState::Complete, false, false, false, false, true, false},
                 {RaceState::Replay, false, false, false, false, false, true}};
    for (const Case& c : cases) {
        race->SwitchRaceState(c.state);
        SCOPED_TRACE(std::string(engine::EnumName(c.state)));
        EXPECT_EQ(ui->startingGridPanel->activeSelf(), c.grid);
        EXPECT_EQ(ui->racePanel->activeSelf(), c.racing) << "a pause keeps the race panel";
        EXPECT_EQ(ui->pausePanel->activeSelf(), c.paused);
        EXPECT_EQ(ui->failRacePanel->activeSelf(), c.fail);
        EXPECT_EQ(ui->raceCompletePanel->activeSelf(), c.complete);
        EXPECT_EQ(ui->replayPanel->activeSelf(), c.replay);
    }
}

TEST_F(RaceUITest, QueuedMessagesShowNewestFirstInWhiteForTwoSeconds) {
    world.Step();
    race->SwitchRaceState(RaceState::Racing);
    ui->ShowRaceInfo("Final Lap!", 1.0f, engine::Color{1, 0, 0, 0.5f});
    EXPECT_EQ(ui->racingUI.raceInfo->text, "Final Lap!");
    EXPECT_EQ(ui->racingUI.raceInfo->color.a, 1.0f) << "shown opaque whatever the alpha sent";
    // Sent while the first message is still up, so all three have to wait. The 5 s and the red
    // they ask for are dropped: a message from the queue gets the fixed time and colour checked
    // below.
    for (const char* m : {"A", "B", "C"})
        ui->ShowRaceInfo(m, 5.0f, engine::Color::red);
    std::vector<std::string> shown;
    std::vector<double> at;
    for (int i = 0; i < 600; ++i) {
        world.Step();
        const std::string& now = ui->racingUI.raceInfo->text;
        // Compares with the last text noted, so a message is recorded once, at the frame where it
        // first appears. This works because neighbouring messages differ; two equal ones in a row
        // would count as one.
        if (!now.empty() && now != "Final Lap!" && (shown.empty() || shown.back() != now)) {
            shown.push_back(now);
            at.push_back(engine::Time::time());
            EXPECT_EQ(ui->racingUI.raceInfo->color, engine::Color::white) << now;
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"C", "B", "A"}));
    ASSERT_EQ(at.size(), 3u);
    // One 0.02 s step came before the first message, which then takes 1 s and a 0.5 s fade, so C
    // is due at 1.52 s. With 2.5 s for each message, B follows at about 4.02 s and A at about 6.52
    // s.
    EXPECT_NEAR(at[0], 0.02 + 1.5, 0.05) << "after the first message's 1 s and its fade";
    EXPECT_NEAR(at[1] - at[0], 2.5, 0.05) << "2 s shown, 0.5 s fading";
}

TEST_F(RaceUITest, HeadsUpTextsPerRaceType) {
    Statistics* player = MakeRacer("You", true);
    world.Step();
    ASSERT_EQ(ui->player.get(), player);
    // Set after the frame: the record's own clocks rewrite these every frame.
    player->rank = 2;
    player->lap = 2;
    player->totalRaceTime = "01:02:03";
    player->checkpoints.resize(4);
    // Checkpoints are counted through the whole race, not per lap: 4 on the track times 3 laps
    // makes 12, so the fifth one passed, on lap 2, reads "CP 5/12".
    player->checkpoint = 5;
    race->totalLaps = 3;
    struct Case {
        RaceType type;
        const char* rank;
        const char* lap;
        const char* total;
    } cases[] = {{RaceType::Circuit, "No. 2", "2/3", "Total 01:02:03"},
                 {RaceType::TimeTrial, "No. 2", "Lap 2", "Total 01:02:03"},
                 {RaceType::Checkpoints, "No. 2", "CP 5/12", ""},
                 {RaceType::Drift, "", "Lap 2/3", "Total 01:02:03"}};
    for (const Case& c : cases) {
        race->_raceType = c.type;
        // Called directly instead of stepping a frame, which would let the record overwrite the
        // values set above.
        ui->UpdateUI();
        EXPECT_EQ(ui->racingUI.rank->text, c.rank);
        EXPECT_EQ(ui->racingUI.lap->text, c.lap);
        EXPECT_EQ(ui->racingUI.totalTime->text, c.total);
    }
    EXPECT_EQ(ui->GetBestLapTime(), "Best --:--:--");
    // The key ends in the scene's name, so each track keeps its own best lap. Only the text is
    // stored here, without the number that goes with it, and it is still shown.
    engine::PlayerPrefs::SetString("BestTime" + engine::SceneManager::GetActiveScene().name,
                                   "00:58:10");
    EXPECT_EQ(ui->GetBestLapTime(), "Best 00:58:10");
    EXPECT_EQ(ui->GetPrevLapTime(), "Last --:--:--");
}

// The ranking was re-sorted after the racers' places were last written: the
// position box reads the same list as the standings, in the same frame.
TEST_F(RaceUITest, PositionBoxAndStandingsReadTheSameRanking) {
    Statistics* player = MakeRacer("You", true);
    Statistics* rival = MakeRacer("Rival", false);
    ui->racingUI.inRaceStandings.resize(2);
    for (int i = 0; i < 2; ++i) {
        GameObject* row = world.Create("Row " + std::to_string(i + 1), ui->racePanel.get());
        ui->racingUI.inRaceStandings[static_cast<size_t>(i)].position = MakeText("Position", row);
        ui->racingUI.inRaceStandings[static_cast<size_t>(i)].name = MakeText("Name", row);
    }
    world.Step();
    ASSERT_EQ(ui->player.get(), player);
    race->_raceType = RaceType::Circuit;
    race->_raceState = RaceState::Racing;
    ranks->totalRacers = 2;
    ranks->racerRanks.resize(2);
    ranks->racerRanks[0].racer = rival->gameObject();
    ranks->racerRanks[1].racer = player->gameObject();
    // Deliberately at odds with the list above, where the player has index 1 and so place 2. "No.
    // 2" can therefore only come from the list; "No. 1" would mean the box had read the record.
    player->rank = 1;  // written half a second ago, before the rival got by
    rival->rank = 2;
    ui->UpdateUI();
    ui->ShowInRaceStandings();
    EXPECT_EQ(ui->racingUI.rank->text, "No. 2");
    EXPECT_EQ(ui->racingUI.inRaceStandings[1].name->color, ui->racingUI.playerColor);
    EXPECT_EQ(ui->racingUI.inRaceStandings[0].name->color, ui->racingUI.normalColor);
}

TEST_F(RaceUITest, NoTimeOnTheHeadsUpDisplayIsNegative) {
    Statistics* player = MakeRacer("You", true);
    ui->racingUI.currentLapTime = MakeText("Lap Time", ui->racePanel.get());
    world.Step();
    const std::string scene = engine::SceneManager::GetActiveScene().name;
    // A count-down clock that ran out in its last frame.
    race->_raceType = RaceType::Checkpoints;
    // Both forms of the time are set, the number and its formatted text, so the display has to
    // hold at zero whichever of them it reads.
    player->lapTimeCounter = -0.01f;
    player->currentLapTime = RaceManager::FormatTime(-0.01f);
    ui->UpdateUI();
    EXPECT_EQ(ui->racingUI.currentLapTime->text, "00:00:00");
    // Best laps stored by earlier builds from a count-down clock: no lap time.
    for (float stored : {-0.66f, 0.0f}) {
        engine::PlayerPrefs::SetFloat("BestTimeFloat" + scene, stored);
        engine::PlayerPrefs::SetString("BestTime" + scene, RaceManager::FormatTime(stored));
        EXPECT_EQ(ui->GetBestLapTime(), "Best --:--:--") << stored;
    }
    engine::PlayerPrefs::SetFloat("BestTimeFloat" + scene, 58.1f);
    engine::PlayerPrefs::SetString("BestTime" + scene, "00:58:10");
    EXPECT_EQ(ui->GetBestLapTime(), "Best 00:58:10");
}

TEST_F(RaceUITest, SpeedsThatAreNoNumberOrHugeShowWithoutOverflow) {
    Statistics* player = MakeRacer("You", true);
    auto* bike = player->gameObject()->AddComponent<Motorbike_Controller>();
    world.Step();
    bike->_speedUnit = SpeedUnit::KPH;
    // Converting a float that does not fit into an int is undefined in C++, so the range must be
    // settled before the cast. Infinities and NaN become 0, while a finite but huge speed stops at
    // the largest int. That limit has no exact float: the nearest is 2147483648, already one too
    // many. Ordinary speeds are cut, not rounded, so 87.9 gives 87.
    struct Case {
        float speed;
        const char* text;
    } cases[] = {{std::numeric_limits<float>::infinity(), "0KPH"},
                 {-std::numeric_limits<float>::infinity(), "0KPH"},
                 {std::numeric_limits<float>::quiet_NaN(), "0KPH"},
                 {1e20f, "2147483647KPH"},
                 {87.9f, "87KPH"}};
    for (const Case& c : cases) {
        bike->currentSpeed = c.speed;
        ui->VehicleGUI();
        EXPECT_EQ(ui->vehicleUI.currentSpeed->text, c.text) << c.speed;
    }
}

TEST_F(RaceUITest, SpeedTextAndNeedle) {
    Statistics* player = MakeRacer("You", true);
    auto* bike = player->gameObject()->AddComponent<Motorbike_Controller>();
    GameObject* needle = world.Create("Needle");
    ui->vehicleUI.needle = needle->transform();
    world.Step();
    // The needle sweeps 240 degrees from -20 to 220, and the speed's share of the sweep is speed /
    // 220 * 0.85. For 87 that is about 0.336, hence 80.7 degrees of travel and an angle near 60.7.
    // For 300 it would be about 1.16, which is held at 1; the needle rests on its stop from
    // roughly 259 upwards.
    struct Case {
        float speed;
        float angle;  // needleRotation, degrees
    } cases[] = {{0, -20}, {300, 220}, {87, -20 + 240 * (87.0f / 220 * 0.85f)}};
    for (const Case& c : cases) {
        bike->currentSpeed = c.speed;
        ui->VehicleGUI();
        EXPECT_NEAR(ui->vehicleUI.needleRotation, c.angle, 0.01f) << c.speed;
    }
    bike->_speedUnit = SpeedUnit::MPH;
    EXPECT_EQ(ui->vehicleUI.currentSpeed->text, "87MPH");
}

// The suffix carries its own size markup, so a text that shows an ordinal must keep rich text
// switched on.
TEST(RaceUIText, OrdinalSuffixes) {
    EXPECT_EQ(RaceUI::Ordinal(1), "1<size=12>st</size>");
    EXPECT_EQ(RaceUI::Ordinal(2), "2<size=12>nd</size>");
    EXPECT_EQ(RaceUI::Ordinal(3), "3<size=12>rd</size>");
    EXPECT_EQ(RaceUI::Ordinal(4), "4<size=12>th</size>");
    EXPECT_EQ(RaceUI::Ordinal(11), "11<size=12>th</size>");
    EXPECT_EQ(RaceUI::Ordinal(21), "21<size=12>th</size>");
}

TEST_F(RaceUITest, StandingsRowsAskedForBeforeTheInterfaceStartsStayShown) {
    // The race manager comes first in a race scene: it places the racers and
    // asks for their rows before this interface's start clears its texts.
    std::vector<GameObject*> rows;
    // The interface is handed only the position text of a row. The test keeps the row objects
    // because it is the whole row that has to be shown or hidden. The names are left unset, which
    // the refresh must cope with.
    for (int i = 0; i < 3; ++i) {
        GameObject* row = world.Create("Row " + std::to_string(i), ui->racePanel.get());
        ui->racingUI.inRaceStandings.emplace_back();
        ui->racingUI.inRaceStandings.back().position = MakeText("Position", row);
        rows.push_back(row);
    }
    ranks->totalRacers = 2;
    // Must come before the step: the point is that rows filled now survive the start that runs in
    // the next frame.
    ui->RefreshInRaceStandings();
    world.Step();
    EXPECT_TRUE(rows[0]->activeSelf());
    EXPECT_TRUE(rows[1]->activeSelf());
    EXPECT_FALSE(rows[2]->activeSelf()) << "no third racer";
    EXPECT_EQ(ui->racingUI.inRaceStandings[1].position->text, "2");
}

// Rows follow the order of the ranking list, and each racer's state picks the text: knocked out
// first, a time only for one who has finished, and "Running..." for the rest. No frame is stepped,
// so the records stay as written here.
TEST_F(RaceUITest, ResultRowsShowKnockedOutAndRunningRacers) {
    Statistics* player = MakeRacer("You", true);
    Statistics* ada = MakeRacer("Ada", false);
    Statistics* bo = MakeRacer("Bo", false);
    for (int i = 0; i < 3; ++i) {
        ui->raceResults.emplace_back();
        auto& row = ui->raceResults.back();
        row.name = MakeText("Name " + std::to_string(i), ui->raceCompletePanel.get());
        row.totalTime = MakeText("Time " + std::to_string(i), ui->raceCompletePanel.get());
        row.bestLapTime = MakeText("Best " + std::to_string(i), ui->raceCompletePanel.get());
    }
    player->rank = 3;
    player->finishedRace = true;
    player->totalRaceTime = "03:00:00";
    ada->rank = 1;
    ada->knockedOut = true;
    bo->rank = 2;
    ranks->totalRacers = 3;
    ranks->racerRanks = {Ranker{ada->gameObject()}, Ranker{bo->gameObject()},
                         Ranker{player->gameObject()}};
    ui->ShowRaceResults();
    EXPECT_EQ(ui->raceResults[0].totalTime->text, "Knocked Out");
    EXPECT_EQ(ui->raceResults[1].totalTime->text, "Running...");
    EXPECT_EQ(ui->raceResults[2].totalTime->text, "03:00:00");
    EXPECT_EQ(ui->raceResults[1].bestLapTime->text, "--:--:--");
    EXPECT_EQ(ui->playerRank->text, "3<size=12>rd</size>");
}

TEST_F(RaceUITest, APlayersNameIsShownAsTypedNeverAsMarkup) {
    Statistics* player = MakeRacer("<color=red><b>Zoë</b>", true);
    Statistics* ada = MakeRacer("Ada", false);
    // One row for two racers, with its time cells unset: filling the table has to stop at the last
    // row and pass over missing cells.
    ui->raceResults.emplace_back();
    ui->raceResults.back().name = MakeText("Name", ui->raceCompletePanel.get());
    player->rank = 1;
    ada->rank = 2;
    ranks->totalRacers = 2;
    ranks->racerRanks = {Ranker{player->gameObject()}, Ranker{ada->gameObject()}};
    ui->ShowRaceResults();
    const auto& name = ui->raceResults[0].name;
    EXPECT_EQ(name->text, "<color=red><b>Zoë</b>");
    EXPECT_FALSE(name->supportRichText);
    EXPECT_EQ(ui->playerRank->text, "1<size=12>st</size>") << "the place keeps its markup";
}

// The first argument is the coins and the second the vehicle. The coins text has no DelayedCounter
// beside it, unlike one that counts up over several frames.
TEST_F(RaceUITest, RewardLinesAndCountingCurrency) {
    ui->rewardTexts.rewardVehicle = MakeText("Vehicle", ui->raceCompletePanel.get());
    ui->rewardTexts.rewardCurrency = MakeText("Coins", ui->raceCompletePanel.get());
    world.Step();
    ui->SetRewardText("", "Tourer", "");
    EXPECT_EQ(ui->rewardTexts.rewardVehicle->text, "You Unlocked : Tourer");
    ui->SetRewardText("120", "", "");
    EXPECT_EQ(ui->rewardTexts.rewardCurrency->text, "120") << "no counter: written as it is";
}

TEST(DelayedCounterSteps, StepsAndTheFinalValue) {
    // These values fit a fiftieth of the target in whole numbers, but at least 1: 49 gives 1, 101
    // gives 2 and 250 gives 5. Without the lower bound a small reward would never move.
    EXPECT_EQ(DelayedCounter::Step(49), 1);
    EXPECT_EQ(DelayedCounter::Step(101), 2);
    EXPECT_EQ(DelayedCounter::Step(250), 5);
    engine::test::TestWorld world(0.1);
    GameObject* go = world.Create("Coins");
    auto* text = go->AddComponent<engine::ui::Text>();
    auto* counter = go->AddComponent<DelayedCounter>();
    world.Step();
    counter->StartCounting(0, 101);
    // Read before any further step, so the starting value must be written by StartCounting itself.
    std::vector<std::string> seen{text->text};
    engine::Time::SetTimeScale(0.0f);  // real time: counts while paused
    // From 0 to 101 in twos takes 50 changes to reach 100 and a last, shorter one to 101, 51 in
    // all. Sixty steps leave some room, and also show that the count stays put once it is done.
    for (int i = 0; i < 60; ++i) {
        world.Step();
        if (seen.back() != text->text) seen.push_back(text->text);
    }
    // The time scale is shared beyond this world; left at 0 it could stop the clock for tests that
    // run later.
    engine::Time::SetTimeScale(1.0f);
    // Guards the indexing below, which reads the second entry and the last but one.
    ASSERT_GE(seen.size(), 3u);
    EXPECT_EQ(seen[0], "0");
    EXPECT_EQ(seen[1], "2");
    EXPECT_EQ(seen.back(), "101");
    EXPECT_EQ(seen[seen.size() - 2], "100");
}

TEST_F(RaceUITest, NextStoresVehicleSelectAndFadesBeforeLeaving) {
    GameObject* fade = world.Create("Fade", ui->gameObject());
    auto* image = fade->AddComponent<engine::ui::Image>();
    image->color = engine::Color{0, 0, 0, 0};
    ui->screenFade = image;
    // Keeps the opening fade from touching the same image, so that the alpha measured below comes
    // from Next alone.
    ui->fadeOnStart = false;
    world.Step();
    ui->Next();
    // Checked before any time passes: the flag is stored by the call itself, not at the end of the
    // fade.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("VEHICLE_SELECT"), 1);
    // Half of the 1 s fade, so the alpha should be near 0.5. The test ends here, with the fade
    // still under way.
    world.StepSeconds(0.5);
    EXPECT_GT(image->color.a, 0.4f);
    EXPECT_LT(image->color.a, 0.6f) << "fading in at twice the fade speed: 1 s";
}

}
}
