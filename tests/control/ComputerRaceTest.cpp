// Computer riders race the generated Harbour Ring on real motorbikes: real
// physics, the shipped bike templates with their drivers, the race's own
// placement, laps and respawns.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/GameComponents.h"
#include "control/InputManager.h"
#include "control/OpponentControl.h"
#include "control/TrackRace.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/data/Assets.h"
#include "platform/data/Prefab.h"
#include "platform/data/SceneManager.h"
#include "race/RaceManager.h"
#include "race/RaceTestSupport.h"
#include "race/Statistics.h"
#include "support/TestWorld.h"

namespace leanline {
namespace {

using engine::GameObject;

TEST(ComputerRaceTest, EightRidersOfEveryDifficultyFinishThreeLaps) {
    TrackRace r(8, 3, 5);
    ASSERT_NE(r.race, nullptr);
    ASSERT_EQ(r.racers.size(), 8u);
    const AiDifficulty cycle[] = {AiDifficulty::Easy, AiDifficulty::Meduim, AiDifficulty::Hard};
    for (size_t i = 0; i < r.racers.size(); ++i) {
        OpponentControl* d = r.Driver(r.racers[i]);
        ASSERT_NE(d, nullptr) << r.racers[i]->gameObject()->name;
        ASSERT_TRUE(d->enabled());
        d->SetDifficulty(cycle[i % 3]);
    }
    // An overtake is a racer gaining a place on the road, sampled as the
    // ranking writes places (every half second).
    int overtakes = 0, attempts = 0;
    std::map<Statistics*, int> lastRank;
    std::map<Statistics*, bool> wasOvertaking;
    int finished = 0;
    while (engine::Time::time() < 600.0 && finished < 8) {
        r.world.Step();
        finished = 0;
        for (Statistics* s : r.racers) {
            finished += s->finishedRace ? 1 : 0;
            const bool overtaking = r.Driver(s)->aiState == AiState::Overtaking;
            if (overtaking && !wasOvertaking[s]) ++attempts;
            wasOvertaking[s] = overtaking;
        }
        if (r.race->raceStarted && engine::Time::frameCount() % 25 == 0)
            for (Statistics* s : r.racers) {
                auto it = lastRank.find(s);
                if (it != lastRank.end() && s->rank < it->second && !s->finishedRace) ++overtakes;
                lastRank[s] = s->rank;
            }
    }
    for (Statistics* s : r.racers) {
        EXPECT_TRUE(s->finishedRace) << s->racerDetails.racerName << " on lap " << s->lap;
        EXPECT_FALSE(s->knockedOut);
    }
    EXPECT_GE(overtakes, 1);
    EXPECT_GE(attempts, 1);
    // Measured: no respawn at all in races of seeds 1 to 5 (13 to 43 places
    // gained a race, about 305 s each); two would still be rare.
    EXPECT_LE(r.respawns(), 2);
    RecordProperty("overtakes", overtakes);
    RecordProperty("respawns", r.respawns());
    RecordProperty("attempts", attempts);
    RecordProperty("raceSeconds", std::to_string(engine::Time::time()));
}

// One lap alone, from the start: hard riders are faster than easy ones.
TEST(ComputerRaceTest, HardRidersLapFasterThanEasyOnes) {
    std::map<AiDifficulty, double> lapTime;
    for (AiDifficulty difficulty : {AiDifficulty::Easy, AiDifficulty::Meduim, AiDifficulty::Hard}) {
        TrackRace r(1, 1, 3);
        ASSERT_EQ(r.racers.size(), 1u);
        Statistics* rider = r.racers.front();
        r.Driver(rider)->SetDifficulty(difficulty);
        double start = -1;
        while (engine::Time::time() < 300.0 && !rider->finishedRace) {
            r.world.Step();
            if (start < 0 && r.race->raceStarted) start = engine::Time::time();
        }
        ASSERT_TRUE(rider->finishedRace);
        lapTime[difficulty] = engine::Time::time() - start;
    }
    // Measured on the sport bike over seeds 1 to 3: easy 92.3 to 93.6 s,
    // medium 89.8 to 90.6 s, hard 89.2 to 89.4 s. Every rider keeps a brake
    // zone's speed, so the gap is made pulling away from the bends, where only
    // the engine torque follows the throttle's depth, and by nitro at the
    // triggers.
    EXPECT_LT(lapTime[AiDifficulty::Hard], lapTime[AiDifficulty::Meduim]);
    EXPECT_LT(lapTime[AiDifficulty::Meduim], lapTime[AiDifficulty::Easy]);
    EXPECT_LT(lapTime[AiDifficulty::Hard], lapTime[AiDifficulty::Easy] - 2.0);
    RecordProperty("easyLap", std::to_string(lapTime[AiDifficulty::Easy]));
    RecordProperty("mediumLap", std::to_string(lapTime[AiDifficulty::Meduim]));
    RecordProperty("hardLap", std::to_string(lapTime[AiDifficulty::Hard]));
}

}
}
