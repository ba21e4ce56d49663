#include "replay/ReplayRules.h"

#include <algorithm>

namespace leanline {

ReplayRules::Step ReplayRules::Advance(int currentFrame, int speed, int frames) {
    Step s;
    const long long last = std::max(frames - 1, 0);
    // Summed in 64 bits: a speed authored near the int limit cannot wrap.
    const long long next = static_cast<long long>(currentFrame) + speed;
    s.frame = static_cast<int>(std::clamp(next, 0LL, last));
    // Only a rewind ends at the start: a fast-forward pressed on the first
    // frames (or running through the loop) keeps its speed.
    s.backToNormal = speed < 0 && s.frame <= kRewindStopFrame;
    s.loop = frames > 0 && s.frame >= last;
    return s;
}

int ReplayRules::AdjustedSpeed(int currentSpeed, int requested) {
    return requested == currentSpeed ? 1 : requested;
}

int ReplayRules::PausedSpeed(int currentSpeed) {
    return currentSpeed != 0 ? 0 : 1;
}

std::string ReplayRules::SpeedLabel(int speed, float timeScale) {
    if (speed == 0 || timeScale == 0.0f) return "PAUSED";
    if (IsSlow(speed, timeScale)) return "SLOW";
    if (speed < 0) return "REWIND x" + std::to_string(-static_cast<long long>(speed));
    return "x" + std::to_string(speed);
}

int ReplayRules::HeldFrame(int frame, int recorded) {
    if (recorded <= 0) return -1;
    return std::clamp(frame, 0, recorded - 1);
}

float ReplayRules::Percent(int frame, int totalFrames) {
    if (totalFrames <= 0) return 0.0f;
    return std::clamp(static_cast<float>(frame) / static_cast<float>(totalFrames), 0.0f, 1.0f);
}

}
