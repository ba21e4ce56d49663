// Computer riders race every generated track: eight riders, three laps, the
// track's own racing line, brake zones, nitro triggers and driver tuning. The suite rides one
// seed per track; scripts/race-tracks rides five (LEANLINE_TRACK_SEEDS).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "control/TrackRace.h"
#include "platform/core/Time.h"

namespace leanline {
namespace {

// Reads a comma-separated list and skips empty items, so "1,,3" gives 1 and 3. Without the
// variable the list is just seed 1. Text that is not a number becomes 0 through atoi.
std::vector<int> Seeds() {
    std::vector<int> seeds;
    const char* text = std::getenv("LEANLINE_TRACK_SEEDS");
    std::stringstream list(text ? text : "1");
    for (std::string item; std::getline(list, item, ',');)
        if (!item.empty()) seeds.push_back(std::atoi(item.c_str()));
    return seeds;
}

class TrackRacesTest : public ::testing::TestWithParam<const char*> {};

TEST_P(TrackRacesTest, EightRidersFinishThreeLapsWithAtMostTwoRespawns) {
    for (int seed : Seeds()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TrackRace r(8, 3, seed, GetParam());
        ASSERT_NE(r.race, nullptr);
        // ASSERT leaves the test here, since the loop below waits for eight finishers and with
        // fewer racers would run to its time limit.
        ASSERT_EQ(r.racers.size(), 8u);
        int finished = 0;
        // The limit ends the loop when a rider never finishes; the checks after it then name that
        // rider and the lap reached.
        while (engine::Time::time() < 900.0 && finished < 8) {
            r.world.Step();
            finished = 0;
            for (Statistics* s : r.racers)
                finished += s->finishedRace ? 1 : 0;
        }
        float sportBest = 1e9f, tourerBest = 1e9f;
        for (Statistics* s : r.racers) {
            EXPECT_TRUE(s->finishedRace) << s->racerDetails.racerName << " on lap " << s->lap;
            // A reference, so that the minimum is stored in the right one of the two. Every
            // vehicle not named "Tourer" counts as a sport bike.
            float& best = s->racerDetails.vehicleName == "Tourer" ? tourerBest : sportBest;
            best = std::min(best, s->bestLapCounter);
        }
        // The limit is for all eight riders together.
        EXPECT_LE(r.respawns(), 2);
        std::printf(
            "%s seed %d: race %.1f s, best lap sport bike %.1f s, tourer %.1f s, "
            "%d respawns\n",
            GetParam(), seed, engine::Time::time(), sportBest, tourerBest, r.respawns());
    }
}

// The last argument names each test after its scene, so one track can be picked with a filter.
// Such names may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tracks, TrackRacesTest,
                         ::testing::Values("HarbourRing", "CragPass", "LanternQuarter", "CanyonRun",
                                           "PaddockLoop", "Pinewood"),
                         [](const auto& info) { return std::string(info.param); });

}
}
