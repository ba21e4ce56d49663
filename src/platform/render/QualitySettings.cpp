/*
 * Keeps the current level and its listeners in one static object, built on first use. Setting a
 * level clamps and stores it, then calls the listeners in id order, even when the level is
 * unchanged.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <map>

namespace engine {

namespace {

constexpr int kDefaultLevel = 2;

struct QualityState {
    int level = kDefaultLevel;
    int nextListenerId = 1;
    std::map<int, QualitySettings::Listener> listeners;
};

QualityState& State() {
    static QualityState state;
    return state;
}

}

int QualitySettings::GetQualityLevel() {
    return State().level;
}

void QualitySettings::SetQualityLevel(int level, bool applyExpensiveChanges) {
    int last = static_cast<int>(names().size()) - 1;
    // With three names the range is 0 to 2: -1 becomes 0 and 7 becomes 2.
    level = std::clamp(level, 0, last);
    QualityState& state = State();
    // Stored before the calls, so a listener that reads GetQualityLevel() sees the new level.
    state.level = level;
    // A copy: a listener may remove itself while being called.
    auto listeners = state.listeners;
    for (auto& [id, listener] : listeners)
        listener(level, applyExpensiveChanges);
}

const std::vector<std::string>& QualitySettings::names() {
    static const std::vector<std::string> levels{"Low", "Medium", "High"};
    return levels;
}

int QualitySettings::AddChangeListener(Listener listener) {
    QualityState& state = State();
    int id = state.nextListenerId++;
    state.listeners.emplace(id, std::move(listener));
    return id;
}

void QualitySettings::RemoveChangeListener(int id) {
    State().listeners.erase(id);
}

void QualitySettings::Reset() {
    QualityState& state = State();
    state.level = kDefaultLevel;
    // nextListenerId runs on, so an id from before the reset cannot remove a listener added after
    // it.
    state.listeners.clear();
}

}
