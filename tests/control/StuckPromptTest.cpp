#include "control/StuckPrompt.h"

#include <gtest/gtest.h>

namespace leanline {
namespace {

using Event = StuckPrompt::Event;

// Frames of 0.5 s: riding into a wall prompts after 3 s and respawns at 10 s;
// getting away or letting go of the controls starts the count again.
TEST(StuckPromptTest, PromptsThenRespawnsAStuckRider) {
    struct Frame {
        float speed;
        bool riding;
        Event expected;
    };
    StuckPrompt p;
    auto run = [&](float speed, bool riding, int frames) {
        int prompts = 0, respawns = 0;
        for (int i = 0; i < frames; ++i) {
            Event e = p.Step(0.5f, speed, riding);
            prompts += e == Event::Prompt;
            respawns += e == Event::Respawn;
        }
        return std::pair{prompts, respawns};
    };
    EXPECT_EQ(run(0.0f, true, 5), (std::pair{0, 0}));   // 2.5 s
    EXPECT_EQ(run(0.0f, true, 1), (std::pair{1, 0}));   // 3 s: the prompt, once
    EXPECT_EQ(run(2.0f, true, 13), (std::pair{0, 0}));  // 9.5 s, still under walking pace
    EXPECT_EQ(run(0.0f, true, 1), (std::pair{0, 1}));   // 10 s: back on the track
    EXPECT_FLOAT_EQ(p.stuckSeconds(), 0.0f);
    // Waiting at the wall without touching the controls is no jam.
    EXPECT_EQ(run(0.0f, false, 40), (std::pair{0, 0}));
    // Getting away starts the count again.
    run(0.0f, true, 5);
    run(40.0f, true, 1);
    EXPECT_EQ(run(0.0f, true, 5), (std::pair{0, 0}));
    // Reversing slowly off the wall counts as riding, in either direction.
    EXPECT_EQ(run(-1.0f, true, 1), (std::pair{1, 0}));
}

}
}
