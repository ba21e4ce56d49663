#include "control/StuckWatch.h"

#include <gtest/gtest.h>

#include <vector>

#include "control/DriverLaw.h"

namespace leanline {
namespace {

// A racer standing still, frame by frame at 0.02 s, as the driver runs it:
// the reverse routine's step for routines started in earlier frames, then the
// stuck check, which may start backing up (first step at once) or respawn.
struct Timeline {
    float stuckTimer = 0, reverseTimer = 0;
    bool reverse = false;
    std::vector<double> reverseStarts, reverseEnds, respawns;

    void Run(double seconds, bool somethingFront, float speed = 0.0f) {
        const float dt = 0.02f;
        for (int frame = 1; frame * dt <= seconds + 1e-6; ++frame) {
            double t = frame * dt;
            bool wasReversing = reverse;
            if (reverse && !StuckWatch::ReverseStep(dt, reverseTimer, reverse))
                reverseEnds.push_back(t);
            StuckEvents e =
                StuckWatch::Check(dt, speed, somethingFront, reverse, 10.0f, stuckTimer);
            if (e.startReverse) {
                reverse = true;
                StuckWatch::ReverseStep(dt, reverseTimer, reverse);
                reverseStarts.push_back(t);
            }
            if (e.respawn) respawns.push_back(t);
            (void)wasReversing;
        }
    }
};

TEST(StuckWatch, BlockedRacerBacksUpThenRespawns) {
    Timeline tl;
    tl.Run(12.0, true);
    // Backs up once 3 s have passed at or below 3 units, for about 3 s ...
    ASSERT_GE(tl.reverseStarts.size(), 1u);
    EXPECT_NEAR(tl.reverseStarts[0], 3.0, 0.03);
    ASSERT_GE(tl.reverseEnds.size(), 1u);
    EXPECT_NEAR(tl.reverseEnds[0] - tl.reverseStarts[0], 3.0, 0.05);
    // ... drives on (still blocked, so it backs up again) ...
    ASSERT_GE(tl.reverseStarts.size(), 2u);
    EXPECT_NEAR(tl.reverseStarts[1], tl.reverseEnds[0], 0.03);
    // ... and 10 s of slowness in total end in one respawn with a fresh timer.
    ASSERT_EQ(tl.respawns.size(), 1u);
    EXPECT_NEAR(tl.respawns[0], 10.0, 0.03);
    EXPECT_LT(tl.stuckTimer, 2.1f);
}

TEST(StuckWatch, BackingUpMirrorsTheSteering) {
    BikeCommand out = DriverLaw::FeedInput(0.8f, 0.8f, 0.4f, true, 0.0f);
    EXPECT_FLOAT_EQ(out.motor, 0.0f);
    EXPECT_FLOAT_EQ(out.brake, 1.0f);
    EXPECT_FLOAT_EQ(out.steer, -0.4f);
}

TEST(StuckWatch, SlowWithNothingInFrontNeverBacksUpButRespawns) {
    Timeline tl;
    tl.Run(10.5, false, 3.0f);  // exactly 3 units still counts as slow
    EXPECT_TRUE(tl.reverseStarts.empty());
    ASSERT_EQ(tl.respawns.size(), 1u);
    EXPECT_NEAR(tl.respawns[0], 10.0, 0.03);
}

TEST(StuckWatch, MovingOnResetsTheTimer) {
    float stuck = 2.5f;
    StuckEvents e = StuckWatch::Check(0.02f, 3.5f, true, false, 10.0f, stuck);
    EXPECT_FLOAT_EQ(stuck, 0.0f);
    EXPECT_FALSE(e.startReverse);
    EXPECT_FALSE(e.respawn);
}

}
}
