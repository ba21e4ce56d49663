#pragma once

#include <string>

namespace leanline {

// The replay's playback rules that need no physics: stepping the frame index
// by the playback speed (frames per physics step; 0 paused, negative rewinds),
// the speed buttons, pause, which frame a racer with a shorter recording shows,
// the progress bar, and the ghost's choice of lap. The replay manager and the
// ghost apply them; tests check them directly.
class ReplayRules {
public:
    // Frames at or below this one end a rewind: play goes on forwards at speed 1.
    static constexpr int kRewindStopFrame = 2;

    struct Step {
        int frame = 0;              // the frame to show
        bool backToNormal = false;  // the speed becomes 1 (a rewind reached the start)
        bool loop = false;          // the end was reached: fade and start again at 0
    };

    // One physics step of playback over a recording of `frames` frame records
    // (slot 0's). The index stays within 0 .. frames - 1 at any speed; then a
    // rewind reaching kRewindStopFrame or below switches to forward play, and
    // the last frame loops back to the start.
    static Step Advance(int currentFrame, int speed, int frames);

    // A speed button: pressing the speed already set returns to 1.
    static int AdjustedSpeed(int currentSpeed, int requested);

    // The pause button: any speed pauses (0); paused plays on at 1.
    static int PausedSpeed(int currentSpeed);

    // Slow motion plays at speed 1 on a slowed game clock (physics steps come
    // at this fraction of the usual rate); any speed button ends it.
    static constexpr float kSlowTimeScale = 0.5f;
    static bool IsSlow(int speed, float timeScale) {
        return speed == 1 && timeScale == kSlowTimeScale;
    }

    // What the replay panel shows for the speed: "PAUSED", "SLOW", "x1",
    // "x2", "x4", "REWIND x2".
    static std::string SpeedLabel(int speed, float timeScale);

    // Bodies are posed kinematically, exactly on the records, at any speed but 1.
    static bool Kinematic(int speed) { return speed != 1; }

    // The record a racer with `recorded` frame records shows at `frame`: the
    // same frame, or its last one when its recording is shorter than slot 0's
    // (a racer that left the race early). -1 when it has none.
    static int HeldFrame(int frame, int recorded);

    // Fraction of the recording played, 0 to 1, for the progress bar.
    static float Percent(int frame, int totalFrames);

    // The ghost plays frames 1 .. n - 2 of its n and is removed at n - 1.
    static bool GhostLapOver(int frame, int frames) { return frame >= frames - 1; }

    // What the ghost of the next lap rides after a completed lap: the lap just
    // ridden becomes the best when it is the first or beat the best, else the
    // best so far rides again.
    enum class GhostLap { LapJustRidden, BestSoFar };
    static GhostLap ChooseGhostLap(bool firstLap, bool beatLastLap) {
        return firstLap || beatLastLap ? GhostLap::LapJustRidden : GhostLap::BestSoFar;
    }
};

}
