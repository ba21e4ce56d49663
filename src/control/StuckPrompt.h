#pragma once

namespace leanline {

// The player's way out of a jam, as the computer driver has its own: riding
// (throttle or brake held) at walking pace or less for `kPromptAfter` seconds
// asks for a prompt ("press the respawn key"); still stuck `kRespawnAfter`
// seconds in all, the bike is put back on the track. Letting go of the
// controls, or getting away, starts the count again. Speeds are display units.
class StuckPrompt {
public:
    static constexpr float kSlowSpeed = 3.0f;
    static constexpr float kPromptAfter = 3.0f;
    static constexpr float kRespawnAfter = 10.0f;

    enum class Event { None, Prompt, Respawn };

    // One frame of `dt` seconds.
    Event Step(float dt, float currentSpeed, bool riding);
    // After a respawn however asked for: the count starts again.
    void Reset();
    float stuckSeconds() const { return stuck_; }

private:
    float stuck_ = 0.0f;
    bool prompted_ = false;
};

}
