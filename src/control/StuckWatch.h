#pragma once

namespace leanline {

// What the stuck check asks for in one frame.
struct StuckEvents {
    bool startReverse = false;
    bool respawn = false;
};

// The computer driver's way out of a jam: slow for 3 seconds with something in
// front, it backs up for about 3 seconds; slow for `respawnTime` seconds in
// all (backing up included), it asks to be put back on the track. Speeds are
// display units, times seconds. The timers are the driver's own fields.
class StuckWatch {
public:
    static constexpr float kSlowSpeed = 3.0f;
    static constexpr float kReverseAfter = 3.0f;
    static constexpr float kReverseFor = 3.0f;

    // One frame of the stuck check. A requested respawn also restarts the timer.
    static StuckEvents Check(float dt, float currentSpeed, bool somethingFront, bool reverse,
                             float respawnTime, float& stuckTimer);
    // One frame of backing up (the first one runs when it starts); false once
    // it is over.
    static bool ReverseStep(float dt, float& reverseTimer, bool& reverse);
};

}
