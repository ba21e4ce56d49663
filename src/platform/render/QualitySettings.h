#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

// The graphics quality level: an index into names(), "Low", "Medium", "High";
// 2 at start. Not stored here (the game keeps the player's choice in its
// preferences). The renderer listens for changes.
class QualitySettings {
public:
    static int GetQualityLevel();
    // Out-of-range levels are clamped into range. `applyExpensiveChanges` false
    // asks listeners to defer costly changes (such as anti-aliasing) that would
    // cause a hitch.
    static void SetQualityLevel(int level, bool applyExpensiveChanges = true);
    static const std::vector<std::string>& names();

    using Listener = std::function<void(int level, bool applyExpensiveChanges)>;
    static int AddChangeListener(Listener listener);
    static void RemoveChangeListener(int id);

    // Tests: back to level 2, no listeners.
    static void Reset();
};

}
